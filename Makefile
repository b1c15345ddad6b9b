# make run   - install what is missing, build, start the program in the current directory
# make test  - install what is missing, build, run the whole test suite
# make bench - build and run the benchmarks
# make asan  - the test suite under AddressSanitizer and UndefinedBehaviorSanitizer
# make fuzz  - every fuzz target for FUZZ_SECONDS each

PRESET ?= release
FUZZ_SECONDS ?= 60
BUILD := build/$(PRESET)

.PHONY: all deps configure build run test bench asan fuzz clean

all: build

deps:
	@bash scripts/install-deps

configure: deps
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET)

run: build
	@if [ -x $(BUILD)/src/app/rachowniki ]; then $(BUILD)/src/app/rachowniki; \
	 else $(BUILD)/src/cli/rachowniki-cli check; fi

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

clean:
	rm -rf build
