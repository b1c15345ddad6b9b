# make run   - install what is missing, build, start the program in the default data folder
#              (rachowniki-cli where), or in RUN_DIR=FOLDER
# make test  - install what is missing, build, run the whole test suite
# make bench - build and run the benchmarks
# make asan  - the test suite under AddressSanitizer and UndefinedBehaviorSanitizer
# make fuzz  - every fuzz target for FUZZ_SECONDS each
# make windows      - the Windows programs, their zip and installer in dist/, a smoke test and an
#                     install, reinstall and uninstall under Wine
# make test-windows - the core and command-line tests cross-built for Windows, run under Wine,
#                     and the server tests against the Windows rachowniki-cli
# make screenshots  - the screenshots of docs/screenshots/ taken again (Linux and Windows)
# make package      - the Debian package in dist/, checked with lintian and appstreamcli

PRESET ?= release
FUZZ_SECONDS ?= 60
BUILD := build/$(PRESET)
VERSION := $(shell grep -m1 -o 'Rachowniki VERSION [0-9.]*' CMakeLists.txt | cut -d' ' -f3)
WINDOWS_BUILD := build/windows
# Where make windows puts the smoke test's screenshot (make screenshots: into docs/).
WINDOWS_SHOT ?= $(WINDOWS_BUILD)/windows.png

.PHONY: all deps configure build run test bench asan fuzz clean windows test-windows package \
	screenshots

all: build

deps:
	@bash scripts/install-deps

configure: deps
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET)

# Never the source clone: RUN_DIR as given, else the data folder the installed program would use.
run: build
	@dir="$(RUN_DIR)"; \
	 if [ -z "$$dir" ]; then dir="$$($(BUILD)/src/cli/rachowniki-cli where)" && mkdir -p "$$dir"; fi; \
	 if [ -x $(BUILD)/src/app/rachowniki ]; then $(BUILD)/src/app/rachowniki "$$dir"; \
	 else $(BUILD)/src/cli/rachowniki-cli check --start "$$dir"; fi

test: build
	@ctest --preset $(PRESET)

bench: build
	@bash bench/run

asan:
	@$(MAKE) --no-print-directory test PRESET=asan

fuzz:
	@bash scripts/install-deps
	@cmake --preset fuzz >/dev/null && cmake --build --preset fuzz
	@bash fuzz/run $(FUZZ_SECONDS)

windows:
	@bash scripts/install-windows-deps
	@bash scripts/build-windows-deps qt curl
	@cmake --preset windows >/dev/null
	@cmake --build --preset windows
	@bash packaging/windows/package --version $(VERSION) --license LICENSE \
	  --guide $(WINDOWS_BUILD)/docs/podrecznik --icon $(WINDOWS_BUILD)/src/app/rachowniki.ico \
	  $(WINDOWS_BUILD)/src/app/rachowniki.exe $(WINDOWS_BUILD)/src/cli/rachowniki-cli.exe
	@bash packaging/windows/smoke-test dist/rachowniki-$(VERSION)-windows-x86_64.zip \
	  $(WINDOWS_SHOT)
	@bash packaging/windows/install-test dist/rachowniki-$(VERSION)-setup.exe

# The README's and the guide's screenshots, taken again into docs/screenshots/.
screenshots: build
	@bash docs/screenshots/make-screenshots $(BUILD)
	@bash docs/screenshots/make-extras-screenshot $(BUILD)
	@$(MAKE) --no-print-directory windows WINDOWS_SHOT=docs/screenshots/windows.png

# gtest_discover_tests runs the test programs while building, so the build runs in Wine too.
test-windows:
	@bash scripts/install-windows-deps
	@bash scripts/build-windows-deps gtest curl
	@cmake --preset windows-test >/dev/null
	@bash scripts/with-wine sh -c 'cmake --build --preset windows-test && ctest --preset windows-test'
	@# A console, as Wine gives one in a terminal (script(1) makes it): a Polish line written there
	@RACHOWNIKI_CONSOLE=1 bash scripts/with-wine script -qec \
	  'wine build/windows-test/tests/platform/platform_tests.exe --gtest_filter=Console.*' \
	  /dev/null >build/windows-test/console-test.log \
	  && echo 'console test: passed' \
	  || { echo 'console test failed: build/windows-test/console-test.log'; exit 1; }
	@# The server tests against rachowniki-cli.exe under Wine: the servers are Linux programs, so
	@# the Linux test program starts them and runs the Windows one against them.
	@bash scripts/install-deps
	@cmake --preset release >/dev/null && cmake --build --preset release --target publish_server_tests
	@cd build/release/tests/publish && \
	  RACHOWNIKI_TEST_WINDOWS_CLI=$(CURDIR)/build/windows-test/src/cli/rachowniki-cli.exe \
	  bash $(CURDIR)/scripts/with-wine ./publish_server_tests --gtest_brief=1

# The package's AppStream entry must validate, and lintian must find no error and no warning.
package: build
	@bash scripts/install-package-deps
	@appstreamcli validate --no-net --pedantic $(BUILD)/packaging/*.metainfo.xml
	@cd $(BUILD) && cpack -G DEB
	@lintian --fail-on error,warning --info dist/rachowniki_$(VERSION)_*.deb
	@ls -l dist/rachowniki_$(VERSION)_*.deb | awk '{printf "package: %s (%d kB)\n", $$NF, $$5 / 1024}'

clean:
	rm -rf build
