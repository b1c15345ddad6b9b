#include "site/site_writer.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

#include "base/open_table.h"
#include "base/text.h"
#include "platform/directory_handle.h"
#include "platform/file_io.h"
#include "platform/path_text.h"

namespace rach::site {

namespace {

[[noreturn]] void RefuseDirectory(const std::string& directory, const std::string& reason) {
    throw FileError("Katalog na wyniki „" + ShortForMessage(Cp1250ToUtf8(directory)) +
                    "” nie może być użyty, bo strony trafiłyby poza katalog startowy: " + reason);
}

[[noreturn]] void Fail(const char* what, const std::filesystem::path& path,
                       const std::string& reason) {
    throw FileError(std::string(what) + " " + PathForMessage(path) + ": " + reason);
}

// The folders of a directory text, "\" and "/" both separating them.
std::vector<std::string> FolderNames(std::string_view directory) {
    std::vector<std::string> names;
    for (std::size_t begin = 0; begin <= directory.size();) {
        std::size_t end = directory.find_first_of("/\\", begin);
        if (end == std::string_view::npos) end = directory.size();
        const std::string_view part = directory.substr(begin, end - begin);
        if (!part.empty() && part != ".") names.push_back(Cp1250ToUtf8(part));
        begin = end + 1;
    }
    return names;
}

// The page whose temporary file entry is, when entry has exactly that form.
std::optional<std::string_view> PageOfTemporary(std::string_view entry) {
    const std::size_t tail = kTemporaryMarker.size() + kTemporaryRandomLength;
    if (entry.size() <= 1 + tail) return std::nullopt;
    const std::string_view page = entry.substr(1, entry.size() - 1 - tail);
    if (!IsTemporaryNameOf(entry, page)) return std::nullopt;
    return page;
}

// suffix split at its last "/": the folder's suffix and the name in it.
std::pair<std::string_view, std::string_view> SplitSuffix(std::string_view suffix) {
    const std::size_t slash = suffix.rfind('/');
    if (slash == std::string_view::npos) return {std::string_view(), suffix};
    return {suffix.substr(0, slash), suffix.substr(slash + 1)};
}

}  // namespace

struct SiteWriter::Folder {
    DirectoryHandle handle;
    // Made by this writer, which puts each page in it once: no page is there before.
    bool made = false;
    // Temporary files that a generation killed midway left, by the page they were to replace;
    // each goes when its page is written. Only a page's own list is changed then (emptied, not
    // erased), so pages of one folder are written from several threads without a lock.
    std::map<std::string, std::vector<std::string>, std::less<>> leftovers;
};

// The state the last generation left, read when first asked for.
struct SiteWriter::PreviousState {
    std::string text;
    // When the state was written (the modification time it names); 0 for a state not trusted.
    // A page modified or changed since is not trusted.
    std::int64_t modified = 0;
    std::vector<PageRecord> records;  // views into text
    // Each record's place in records plus one, by its inputs' digest (0 free): one block to
    // make and free, not a node a record. Read by every page's thread at once, never changed
    // after Index.
    struct ByInputs {
        const std::vector<PageRecord>* records;
        static bool IsFree(std::uint32_t slot) { return slot == 0; }
        std::size_t HashOf(std::uint32_t slot) const {
            return PageDigestHash()((*records)[slot - 1].inputs);
        }
    };
    std::optional<OpenTable<std::uint32_t, ByInputs>> byInputs;

    auto Matching(const PageDigest::Value& inputs) const {
        return [this, &inputs](std::uint32_t slot) { return records[slot - 1].inputs == inputs; };
    }
    const PageRecord* Find(const PageDigest::Value& inputs) const {
        if (!byInputs) return nullptr;
        const std::uint32_t* slot = byInputs->Find(PageDigestHash()(inputs), Matching(inputs));
        return slot ? &records[*slot - 1] : nullptr;
    }
    void Index() {
        byInputs.emplace(records.size(), 16, ByInputs{&records});
        for (std::size_t r = 0; r < records.size(); ++r) {
            const PageDigest::Value& inputs = records[r].inputs;
            std::uint32_t& slot = byInputs->Place(PageDigestHash()(inputs), Matching(inputs));
            if (slot == 0) slot = static_cast<std::uint32_t>(r + 1);  // the first one kept
        }
    }
};

struct SiteWriter::OpenFolders {
    // Over the folders (opening, making, removing) and the previous state's reading; never held
    // while a page is written.
    std::mutex lock;
    // The start directory and the folders down to the root's parent, held while pages are
    // written (on Windows that keeps them from being renamed).
    std::vector<DirectoryHandle> way;
    std::map<std::string, Folder, std::less<>> bySuffix;
    // Folders of bySuffix found without the lock, as every page asks for its own: put here
    // under the lock, taken away only while no other call runs (when a folder is removed).
    struct Published {
        std::string suffix;
        Folder* folder = nullptr;
    };
    std::deque<Published> publishedKept;  // the entries published point into it
    std::array<std::atomic<const Published*>, 8> published{};
    std::atomic<std::size_t> written{0};
    std::atomic<std::size_t> kept{0};
    // The folders this writer made, in order: a part of the root's way (its index in the
    // directory text) or a folder of the site (its suffix).
    struct Made {
        std::size_t part;  // kSiteFolder for a folder of the site
        std::string suffix;
        std::string name;
    };
    static constexpr std::size_t kSiteFolder = static_cast<std::size_t>(-1);
    std::vector<Made> made;
    std::optional<PreviousState> previous;
    std::atomic<bool> previousRead{false};  // previous is read and no longer changes
    // The state for the next generation: the line of each slot (empty: none), made for it or,
    // for a page kept, the very line of the previous state.
    struct Line {
        std::string made;
        std::string_view kept;
    };
    std::vector<Line> lines;

    void Unpublish() {
        for (auto& entry : published) entry.store(nullptr, std::memory_order_relaxed);
    }
};

namespace {

// The temporary files a killed generation left for the page name go when it is written or kept.
template <typename Folder>
void RemoveLeftovers(Folder& folder, std::string_view name) {
    if (folder.leftovers.empty()) return;
    if (const auto leftovers = folder.leftovers.find(name); leftovers != folder.leftovers.end()) {
        for (const std::string& temporary : leftovers->second) folder.handle.RemoveFile(temporary);
        leftovers->second.clear();
    }
}

}  // namespace

SiteWriter::SiteWriter(const std::filesystem::path& startDirectory, const std::string& directory)
    : startDirectory_(startDirectory),
      directory_(directory),
      rootParts_(FolderNames(directory)),
      root_(startDirectory / PathFromUtf8(DirectoryTextAsPath(directory))),
      rootText_(PathText(root_)),
      open_(std::make_unique<OpenFolders>()) {
    if (const std::string problem = DirectoryTextProblem(directory); !problem.empty())
        RefuseDirectory(directory, problem);
}

SiteWriter::~SiteWriter() = default;
SiteWriter::SiteWriter(SiteWriter&&) noexcept = default;
SiteWriter& SiteWriter::operator=(SiteWriter&&) noexcept = default;

PageCounts SiteWriter::counts() const {
    return {open_->written.load(std::memory_order_relaxed),
            open_->kept.load(std::memory_order_relaxed)};
}

std::filesystem::path SiteWriter::Resolve(std::string_view suffix) const {
    if (suffix.empty()) return root_;
    std::string text = rootText_;
    text += '/';
    text += suffix;
    return PathFromUtf8(text);
}

SiteWriter::Folder SiteWriter::OpenRoot(bool create) const {
    const char* what = create ? "Nie można utworzyć katalogu" : "Nie można otworzyć katalogu";
    const std::filesystem::path start = startDirectory_;
    DirectoryHandle current;
    if (const int error = DirectoryHandle::Open(start, current); error != 0)
        Fail("Nie można otworzyć katalogu", start, ErrnoText(error));
    for (std::size_t i = 0; i < rootParts_.size(); ++i) {
        const std::string& name = rootParts_[i];
        // Held before the next part is tried, so that a failure can still remove what was made.
        open_->way.push_back(std::move(current));
        const DirectoryHandle& parent = open_->way.back();
        DirectoryHandle next;
        // The folders missing on the way are made too, each inside the one before.
        int error = parent.OpenFolder(name, next);
        if (error == ENOENT && create) {
            error = parent.CreateFolder(name, next);
            if (error == 0) open_->made.push_back({i, std::string(), name});
        } else if (error != 0 && create) {
            error = parent.CreateFolder(name, next);  // its reason for what is in the way
        }
        // A link on the way could lead anywhere.
        if (error == ELOOP)
            RefuseDirectory(directory_, PathForMessage(parent.path() / PathFromUtf8(name)) +
                                            " jest dowiązaniem symbolicznym");
        if (error != 0) Fail(what, root_, parent.ReasonOf(name, error));
        current = std::move(next);
    }
    Folder root;
    root.handle = std::move(current);
    return root;
}

SiteWriter::Folder& SiteWriter::FolderAt(std::string_view suffix, bool create) const {
    for (const auto& entry : open_->published)
        if (const auto* published = entry.load(std::memory_order_acquire);
            published != nullptr && published->suffix == suffix)
            return *published->folder;
    const std::lock_guard guard(open_->lock);
    Folder& folder = FolderLocked(suffix, create);
    for (auto& entry : open_->published) {
        const auto* published = entry.load(std::memory_order_relaxed);
        if (published != nullptr && published->suffix == suffix) break;
        if (published == nullptr) {
            entry.store(&open_->publishedKept.emplace_back(
                            OpenFolders::Published{std::string(suffix), &folder}),
                        std::memory_order_release);
            break;
        }
    }
    return folder;
}

SiteWriter::Folder& SiteWriter::FolderLocked(std::string_view suffix, bool create) const {
    if (const auto found = open_->bySuffix.find(suffix); found != open_->bySuffix.end())
        return found->second;
    Folder folder;
    if (suffix.empty()) {
        folder = OpenRoot(create);
    } else {
        const auto [parentSuffix, name] = SplitSuffix(suffix);
        const DirectoryHandle& parent = FolderLocked(parentSuffix, false).handle;
        int error = parent.OpenFolder(name, folder.handle);
        if (error == ENOENT && create) {
            error = parent.CreateFolder(name, folder.handle);
            folder.made = error == 0;
            if (error == 0)
                open_->made.push_back(
                    {OpenFolders::kSiteFolder, std::string(suffix), std::string(name)});
        } else if (error != 0 && create) {
            error = parent.CreateFolder(name, folder.handle);  // its reason for what is in the way
        }
        if (error != 0)
            Fail(create ? "Nie można utworzyć katalogu" : "Nie można otworzyć katalogu",
                 Resolve(suffix), parent.ReasonOf(name, error));
    }
    return Keep(suffix, std::move(folder));
}

SiteWriter::Folder& SiteWriter::Keep(std::string_view suffix, Folder folder) const {
    // A folder of the site that no entry has come into or left since the state was written
    // holds no temporary files of its pages: the generation that wrote it removed them.
    const std::optional<std::int64_t> modified =
        suffix.empty() ? std::nullopt : folder.handle.Modified();
    if (!modified || *modified >= PreviousLocked().modified)
        for (std::string& entry : folder.handle.Names())
            if (const auto page = PageOfTemporary(entry))
                folder.leftovers[std::string(*page)].push_back(std::move(entry));
    return open_->bySuffix.emplace(std::string(suffix), std::move(folder)).first->second;
}

SiteWriter::Folder* SiteWriter::ExistingFolderLocked(std::string_view suffix) const {
    if (const auto found = open_->bySuffix.find(suffix); found != open_->bySuffix.end())
        return &found->second;
    const auto [parentSuffix, name] = SplitSuffix(suffix);
    Folder* parent = ExistingFolderLocked(parentSuffix);
    if (parent == nullptr) return nullptr;
    Folder folder;
    const int error = parent->handle.OpenFolder(name, folder.handle);
    if (error == ENOENT || error == ENOTDIR || error == ELOOP) return nullptr;
    if (error != 0)
        Fail("Nie można otworzyć katalogu", Resolve(suffix), parent->handle.ReasonOf(name, error));
    return &Keep(suffix, std::move(folder));
}

void SiteWriter::CreateDirectory(std::string_view suffix) const { FolderAt(suffix, true); }

void SiteWriter::RemoveFoldersLeftEmpty() const noexcept {
    const std::lock_guard guard(open_->lock);
    open_->Unpublish();
    std::vector<OpenFolders::Made>& made = open_->made;
    for (auto it = made.rbegin(); it != made.rend(); ++it) {
        try {
            if (it->part == OpenFolders::kSiteFolder) {
                // A folder held open cannot be removed on Windows.
                open_->bySuffix.erase(it->suffix);
                const auto parent = open_->bySuffix.find(SplitSuffix(it->suffix).first);
                if (parent != open_->bySuffix.end())
                    parent->second.handle.RemoveEmptyFolder(it->name);
            } else if (it->part + 1 == rootParts_.size()) {
                open_->bySuffix.erase(std::string());
                if (it->part < open_->way.size()) open_->way[it->part].RemoveEmptyFolder(it->name);
            } else if (it->part + 1 < open_->way.size()) {
                open_->way[it->part + 1] = DirectoryHandle();
                open_->way[it->part].RemoveEmptyFolder(it->name);
            }
        } catch (const std::exception&) {
            // Best effort: the failure that stopped the generation is the one to tell.
        }
    }
    made.clear();
}

void SiteWriter::WritePage(std::string_view suffix, std::string_view text) const {
    WriteCrLfPage(suffix, CrLfText(text));
}

void SiteWriter::WriteCrLfPage(std::string_view suffix, std::string_view bytes,
                               const StateRecord* record) const {
    const auto [folderSuffix, name] = SplitSuffix(suffix);
    Folder& folder = FolderAt(folderSuffix, false);
    RemoveLeftovers(folder, name);
    if (folder.handle.ReplaceFile(name, bytes, folder.made))
        open_->written.fetch_add(1, std::memory_order_relaxed);
    else
        open_->kept.fetch_add(1, std::memory_order_relaxed);
    if (record) Record(suffix, *record, bytes.size());
}

const SiteWriter::PreviousState& SiteWriter::Previous() const {
    if (open_->previousRead.load(std::memory_order_acquire)) return *open_->previous;
    const std::lock_guard guard(open_->lock);
    return PreviousLocked();
}

const SiteWriter::PreviousState& SiteWriter::PreviousLocked() const {
    if (open_->previous) {
        open_->previousRead.store(true, std::memory_order_release);
        return *open_->previous;
    }
    PreviousState& previous = open_->previous.emplace();
    // A state is a few hundred bytes a page; anything much larger is no state of ours.
    constexpr std::size_t kLargestState = std::size_t{256} << 20;
    DirectoryHandle::FileStamp stamp;
    DirectoryHandle folder;
    if (FolderLocked("", false).handle.OpenFolder(kSiteStateFolder, folder) == 0 &&
        folder.ReadWhole(kSiteStateName, kLargestState, previous.text, stamp)) {
        // Only the very file the last generation wrote: a copy put back, even one with its
        // times kept, may list pages as they were before later generations changed them.
        if (auto state = ParseSiteState(previous.text);
            state && DirectoryHandle::NamesItself(stamp, state->self)) {
            previous.modified = stamp.modified;
            previous.records = std::move(state->records);
            previous.Index();
        }
    }
    open_->previousRead.store(true, std::memory_order_release);
    return previous;
}

std::size_t SiteWriter::ReserveStateSlots(std::size_t count) const {
    const std::size_t first = open_->lines.size();
    open_->lines.resize(first + count);
    return first;
}

void SiteWriter::Record(std::string_view suffix, const StateRecord& record,
                        std::uint64_t size) const {
    open_->lines.at(record.slot).made = SiteStateLine(PageRecord{suffix, record.inputs, size, {}});
}

std::optional<SiteWriter::UnchangedPage> SiteWriter::FindUnchanged(
    std::string_view folder, const PageDigest::Value& inputs) const {
    const PreviousState& previous = Previous();
    const PageRecord* const found = previous.Find(inputs);
    if (found == nullptr) return std::nullopt;
    const PageRecord& record = *found;
    // Only a page right in that folder: the state is a file anyone may have changed.
    const auto [recordFolder, name] = SplitSuffix(record.suffix);
    if (recordFolder != folder || name.empty()) return std::nullopt;
    // Changed in the state's own tick of the clock or later, it may have changed after it. The
    // time of change too: the modification time alone is set back by touch -r or cp -p.
    const std::optional<DirectoryHandle::FileStamp> stamp =
        FolderAt(folder, false).handle.StampOf(name);
    if (!stamp || stamp->size != record.size || stamp->modified >= previous.modified ||
        stamp->changed >= previous.modified)
        return std::nullopt;
    return UnchangedPage{record.suffix, record.size, record.line};
}

void SiteWriter::KeepFound(const UnchangedPage& page, const StateRecord& record) const {
    const auto [folderSuffix, name] = SplitSuffix(page.suffix);
    RemoveLeftovers(FolderAt(folderSuffix, false), name);
    open_->kept.fetch_add(1, std::memory_order_relaxed);
    // The previous state's line is taken as it stands when it is the one this version writes.
    if (IsSiteStateLine(page.line, PageRecord{page.suffix, record.inputs, page.size, {}}))
        open_->lines.at(record.slot).kept = page.line;
    else
        Record(page.suffix, record, page.size);
}

void SiteWriter::WriteSiteState() const {
    CreateDirectory(kSiteStateFolder);
    std::vector<std::string_view> lines;
    lines.reserve(open_->lines.size());
    for (const OpenFolders::Line& line : open_->lines)
        lines.push_back(line.made.empty() ? line.kept : std::string_view(line.made));
    const SiteStateBody body = JoinSiteState(lines);
    const auto [folderSuffix, name] = SplitSuffix(kSiteStatePath);
    Folder& folder = FolderAt(folderSuffix, false);
    RemoveLeftovers(folder, name);
    // Unchanged, the state names the file that holds it already, which is then kept.
    // Hidden: the program's own file, not a page a user looks for in the site.
    if (folder.handle.ReplaceSelfNamingFile(
            name, [&](const FileIdentity& self) { return CloseSiteState(body, self); },
            DirectoryHandle::Shown::hidden))
        open_->written.fetch_add(1, std::memory_order_relaxed);
    else
        open_->kept.fetch_add(1, std::memory_order_relaxed);
}

void SiteWriter::RemovePages(std::string_view folder,
                             const std::vector<std::string_view>& files) const {
    const std::lock_guard guard(open_->lock);
    const auto [parentSuffix, name] = SplitSuffix(folder);
    const Folder& parent = FolderLocked(parentSuffix, false);
    DirectoryHandle opened;
    const DirectoryHandle* pages = &opened;
    if (const auto found = open_->bySuffix.find(folder); found != open_->bySuffix.end()) {
        pages = &found->second.handle;
    } else if (const int error = parent.handle.OpenFolder(name, opened); error != 0) {
        if (error == ENOENT || error == ENOTDIR || error == ELOOP) return;
        Fail("Nie można otworzyć katalogu", Resolve(folder), parent.handle.ReasonOf(name, error));
    }
    for (const std::string_view file : files) pages->RemoveFile(file);
    if (!pages->Names().empty()) return;
    // A folder held open cannot be removed on Windows.
    opened = DirectoryHandle();
    open_->Unpublish();
    open_->bySuffix.erase(std::string(folder));
    parent.handle.RemoveEmptyFolder(name);
}

SiteWriter::Removed SiteWriter::RemoveFiles(const std::vector<std::string>& suffixes) const {
    const std::lock_guard guard(open_->lock);
    open_->Unpublish();
    Removed removed;
    std::map<std::string, std::vector<std::string_view>, std::less<>> byFolder;
    for (const std::string& suffix : suffixes) {
        const auto [folder, name] = SplitSuffix(suffix);
        byFolder[std::string(folder)].push_back(name);
    }
    byFolder.try_emplace(std::string());
    FolderLocked("", false);  // the root, as generation reaches it (a link on the way is refused)
    // Deepest first, so that a folder is empty, when it is, before its parent is tried.
    std::vector<const std::string*> folders;
    for (const auto& entry : byFolder) folders.push_back(&entry.first);
    std::stable_sort(folders.begin(), folders.end(),
                     [](const std::string* a, const std::string* b) {
                         return std::count(a->begin(), a->end(), '/') + !a->empty() >
                                std::count(b->begin(), b->end(), '/') + !b->empty();
                     });
    for (const std::string* suffix : folders) {
        Folder* folder = ExistingFolderLocked(*suffix);
        if (folder == nullptr) continue;
        for (const std::string_view name : byFolder.find(*suffix)->second) {
            if (const auto leftovers = folder->leftovers.find(name);
                leftovers != folder->leftovers.end()) {
                for (const std::string& temporary : leftovers->second)
                    removed.files += folder->handle.RemoveFile(temporary) ? 1 : 0;
                folder->leftovers.erase(leftovers);
            }
            removed.files += folder->handle.RemoveFile(name) ? 1 : 0;
        }
        if (suffix->empty()) break;
        // A folder held open cannot be removed on Windows.
        const auto [parentSuffix, name] = SplitSuffix(*suffix);
        open_->bySuffix.erase(*suffix);
        if (open_->bySuffix.find(parentSuffix)->second.handle.RemoveEmptyFolder(name))
            removed.folders.push_back(Resolve(*suffix));
    }
    removed.leftInRoot = open_->bySuffix.at("").handle.Names();
    std::sort(removed.leftInRoot.begin(), removed.leftInRoot.end());
    if (!removed.leftInRoot.empty() || rootParts_.empty()) return removed;  // never the start
    open_->bySuffix.clear();
    std::vector<DirectoryHandle>& way = open_->way;
    removed.rootRemoved = way.back().RemoveEmptyFolder(rootParts_.back());
    if (!removed.rootRemoved) return removed;
    removed.folders.push_back(root_);
    for (std::size_t part = rootParts_.size() - 1; part-- > 0;) {
        way[part + 1] = DirectoryHandle();
        try {
            if (!way[part].RemoveEmptyFolder(rootParts_[part])) break;
        } catch (const FileError&) {
            break;  // a folder on the way is not the site's: what is removed is told
        }
        std::filesystem::path folder = startDirectory_;
        for (std::size_t i = 0; i <= part; ++i) folder /= PathFromUtf8(rootParts_[i]);
        removed.folders.push_back(folder);
    }
    return removed;
}

std::string CrLfText(std::string_view text) {
    // One pass into a buffer of the final size: each line is copied whole, then its CR LF.
    const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    std::string bytes(text.size() + lines, '\0');
    if (text.empty()) return bytes;
    char* out = bytes.data();
    const char* line = text.data();
    const char* const end = line + text.size();
    while (const auto* feed = static_cast<const char*>(
               std::memchr(line, '\n', static_cast<std::size_t>(end - line)))) {
        out = std::copy(line, feed, out);
        *out++ = '\r';
        *out++ = '\n';
        line = feed + 1;
    }
    std::copy(line, end, out);
    return bytes;
}

}  // namespace rach::site
