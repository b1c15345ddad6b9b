#pragma once
// The one writer of a site: puts the rendered pages of one site root on disk.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace rach::site {

// text with each "\n" made CR LF, as WritePage writes it.
std::string CrLfText(std::string_view text);

// Page texts use "\n"; the files get CR LF. Every failure throws FileError naming the path and
// the reason, so nothing is reported as written that was not.
class SiteWriter {
public:
    // The site root: startDirectory, a separator, then the directory text as typed (a
    // backslash in it separates directories too). A directory text that could lead outside
    // startDirectory (absolute, a drive, a ".." part, an existing part that is a symbolic link)
    // is refused with a FileError naming it.
    SiteWriter(const std::string& startDirectory, const std::string& directory);

    const std::filesystem::path& root() const { return root_; }
    // suffix is relative to the root with "/" separators, "" for the root itself. An existing
    // directory is used as found; a symbolic link is refused, not followed (nor is one in a
    // page's place).
    void CreateDirectory(std::string_view suffix) const;
    void WritePage(std::string_view suffix, std::string_view text) const;
    // A page whose text has CR LF line ends already (built with CrLfText's ends), as it is.
    void WriteCrLfPage(std::string_view suffix, std::string_view bytes) const;
    // Removes those of the named files in the folder (relative to the root) that are regular
    // files, then the folder when that leaves it empty. A folder or file that is a symbolic link
    // is left alone, as is anything else in the folder; a missing folder is nothing to do.
    void RemovePages(std::string_view folder, const std::vector<std::string_view>& files) const;

private:
    std::filesystem::path Resolve(std::string_view suffix) const;
    std::filesystem::path root_;
    std::string rootText_;  // UTF-8, made once: every page's path starts with it
};

}  // namespace rach::site
