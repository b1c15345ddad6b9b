#pragma once
// The one writer of a site: puts the rendered pages of one site root on disk.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "site/site_state.h"

namespace rach::site {

// text with each "\n" made CR LF, as WritePage writes it.
std::string CrLfText(std::string_view text);

// How many pages a writer put on disk and how many it found there already, byte for byte.
struct PageCounts {
    std::size_t written = 0;
    std::size_t kept = 0;
    PageCounts& operator+=(const PageCounts& other) {
        written += other.written;
        kept += other.kept;
        return *this;
    }
    bool operator==(const PageCounts&) const = default;
};

// What the next state of the site keeps of a page: the digest of all the page is built from, in
// the slot ReserveStateSlots gave it.
struct StateRecord {
    PageDigest::Value inputs;
    std::size_t slot = 0;
};

// Page texts use "\n"; the files get CR LF. Every failure throws FileError naming the path and
// the reason, so nothing is reported as written that was not.
//
// The site root is reached from the start directory one folder at a time and each folder of the
// site is opened once, never through a symbolic link; pages go into the folder opened, so no
// link put on the way meanwhile leads a page elsewhere. Each page is written to a temporary file
// beside it and renamed over the old one: a page is always the old or the new one whole. In a
// folder this writer made there is no old page to keep, and a page is made at its own name. A page
// whose bytes are there already is left alone, its time of change too, so that a copy of the site
// on a server needs only the pages that changed.
//
// Folders, pages and keep checks may be asked for from several threads at once, each page by one
// of them; the counts then add up all of them. RemovePages, RemoveFiles, RemoveFoldersLeftEmpty and
// WriteSiteState run while no other call does.
class SiteWriter {
public:
    // The site root: startDirectory, a separator, then the directory text as typed (a
    // backslash in it separates directories too). A directory text that could lead outside
    // startDirectory (absolute, a drive, a ".." part) is refused with a FileError naming it; so
    // is one with a part that is a symbolic link, when its folders are first opened. Nothing is
    // opened before the first folder or page is asked for.
    SiteWriter(const std::filesystem::path& startDirectory, const std::string& directory);
    ~SiteWriter();
    SiteWriter(SiteWriter&&) noexcept;
    SiteWriter& operator=(SiteWriter&&) noexcept;

    const std::filesystem::path& root() const { return root_; }
    // suffix is relative to the root with "/" separators, "" for the root itself. An existing
    // directory is used as found; a symbolic link is refused, not followed (nor is one in a
    // page's place). Missing folders on the way to the root are made too, one by one, each
    // opened as the folder before it.
    void CreateDirectory(std::string_view suffix) const;
    // After a failure: removes the folders this writer made that are still empty, deepest
    // first; anything that holds a file stays. Failures to remove are not told.
    void RemoveFoldersLeftEmpty() const noexcept;
    void WritePage(std::string_view suffix, std::string_view text) const;
    // A page whose text has CR LF line ends already (built with CrLfText's ends), as it is.
    // With a record, what the site's state keeps of it.
    void WriteCrLfPage(std::string_view suffix, std::string_view bytes,
                       const StateRecord* record = nullptr) const;
    // Room in the next state for count pages, in the slots from the one returned on. The state
    // lists its pages in slot order, so the same pages give the same state whatever order
    // (or threads) they were done in. Called while no page is being done.
    std::size_t ReserveStateSlots(std::size_t count) const;
    // A page that need not be built: the last generation's state has a page of folder built
    // from the same inputs, and its file is as it left it (a regular file of the size written
    // whose times of modification and of change are both earlier than the state's). Found by
    // its inputs alone, before the page's own name is known; a site without a state (or with
    // one of another version, damaged, or not the very file the last generation wrote: a copy
    // put back, a state moved or touched) has none. The suffix views the writer's copy of the
    // state.
    struct UnchangedPage {
        std::string_view suffix;
        std::uint64_t size = 0;
        std::string_view line;  // its line in the state
    };
    std::optional<UnchangedPage> FindUnchanged(std::string_view folder,
                                               const PageDigest::Value& inputs) const;
    // The page found so counts as kept and is recorded; it must be the page at page.suffix.
    void KeepFound(const UnchangedPage& page, const StateRecord& record) const;
    // After the last page of a site: the state of its pages for the next generation, written
    // like a page (and counted as one). Not called after a failure: the old state then finds
    // the pages written since changed, so they are built again.
    void WriteSiteState() const;
    // Removes those of the named files in the folder (relative to the root) that are regular
    // files, then the folder when that leaves it empty. A folder or file that is a symbolic link
    // is left alone, as is anything else in the folder; a missing folder is nothing to do.
    void RemovePages(std::string_view folder, const std::vector<std::string_view>& files) const;

    // What RemoveFiles took away and what it found left.
    struct Removed {
        std::size_t files = 0;
        // The folders removed, deepest first: folders of the site, the root, then the folders
        // on the way to it that that left empty (never the start directory).
        std::vector<std::filesystem::path> folders;
        bool rootRemoved = false;
        std::vector<std::string> leftInRoot;  // UTF-8 names of what the root still holds
    };
    // Removes those of the named files (suffixes of the root) that are regular files, with the
    // temporary files a killed generation left of them, then each of their folders that that
    // leaves empty: the site's own, the root and the folders on its way inside the start
    // directory. Nothing else is touched, and no link is followed: a folder or file that is a
    // link stays. The root must be there; a file or folder that cannot be removed throws
    // FileError naming it. The writer writes nothing after it.
    Removed RemoveFiles(const std::vector<std::string>& suffixes) const;

    // The pages of this writer so far.
    PageCounts counts() const;

private:
    struct Folder;
    struct OpenFolders;
    struct PreviousState;
    const PreviousState& Previous() const;
    void Record(std::string_view suffix, const StateRecord& record, std::uint64_t size) const;
    // The folder of the site at suffix, opened (made first when create is set) on first use.
    // Writing changes the disk, not what the writer is, so this is const.
    Folder& FolderAt(std::string_view suffix, bool create) const;
    // The same and the ones below, with the lock over the open folders held.
    Folder& FolderLocked(std::string_view suffix, bool create) const;
    const PreviousState& PreviousLocked() const;
    // The folder of the site at suffix when it is there as a folder (not a link); null else.
    Folder* ExistingFolderLocked(std::string_view suffix) const;
    Folder& Keep(std::string_view suffix, Folder folder) const;
    Folder OpenRoot(bool create) const;
    std::filesystem::path Resolve(std::string_view suffix) const;

    std::filesystem::path startDirectory_;
    std::string directory_;
    std::vector<std::string> rootParts_;  // UTF-8, one name each, "." and empty parts left out
    std::filesystem::path root_;
    std::string rootText_;  // UTF-8, made once: every page's path starts with it
    std::unique_ptr<OpenFolders> open_;
};

}  // namespace rach::site
