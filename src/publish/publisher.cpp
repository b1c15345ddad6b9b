/*
 * Decides which files of a site a server needs and sends them. PlayerSite and ClubSite describe a
 * site, MakePlan compares its files with the upload state kept for one destination, and RunPlan
 * carries out the differences through a Transport. RunPlan updates the same state inside the plan
 * as files arrive and writes it to disk, which is what lets a later plan skip what was already
 * sent.
 */
#include "publish/publisher.h"

#include <chrono>

#include "platform/file_io.h"
#include "platform/path_text.h"
#include "site/generators.h"
#include "site/site_state.h"

namespace rach::publish {

namespace {

// The parts of a relative directory text, "." and empty ones left out.
std::string NormalFolder(std::string_view text) {
    // For example "./a//b/" becomes "a/b", and "." becomes "", the start directory itself.
    std::string out;
    std::size_t from = 0;
    while (from <= text.size()) {
        std::size_t end = text.find('/', from);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view part = text.substr(from, end - from);
        if (!part.empty() && part != ".") {
            if (!out.empty()) out += '/';
            out += part;
        }
        from = end + 1;
    }
    return out;
}

std::string RemotePath(const PublishedSite& site, const std::string& suffix) {
    // An empty root must not leave a leading "/": paths given to the transport are relative to the
    // destination's folder.
    return site.remoteRoot.empty() ? suffix : site.remoteRoot + "/" + suffix;
}

std::filesystem::path LocalPath(const PublishedSite& site, const std::string& suffix) {
    return site.root / PathFromUtf8(suffix);
}

// Nothing when the site has no such file (not generated, or a link the site never follows).
std::optional<std::string> ReadSiteFile(const std::filesystem::path& path) {
    std::error_code ec;
    // Checked before reading, since a read would follow the link. A page that was sent earlier and
    // is now a link therefore counts as gone and is planned for removal.
    if (IsLink(path)) return std::nullopt;
    std::string bytes;
    std::string error;
    switch (ReadWholeFile(path, bytes, error)) {
        case ReadStatus::notFound: return std::nullopt;
        case ReadStatus::failed:
            throw FileError("nie można odczytać strony " + PathForMessage(path) + ": " + error);
        case ReadStatus::ok: break;
    }
    return bytes;
}

// Sites bring their own state down often enough that a run cut off by a power failure sends
// again at most a few seconds' worth.
constexpr auto kStateEvery = std::chrono::seconds(2);

}  // namespace

PublishedSite PlayerSite(const std::filesystem::path& startDirectory, const Player_& player) {
    PublishedSite site;
    const std::string folder = NormalFolder(DirectoryTextAsPath(player.directory));
    site.root = startDirectory / PathFromUtf8(folder);
    // The same normalized text serves the disk and the server, so relative links between sites
    // keep working there.
    site.remoteRoot = folder;
    for (std::string& name : site::SitePageNames(player))
        if (name != site::kSiteStatePath) site.names.push_back(std::move(name));
    site.stateFolder = std::string(site::kSiteStateFolder);
    return site;
}

PublishedSite ClubSite(const std::filesystem::path& startDirectory) {
    PublishedSite site;
    site.root = startDirectory / site::kClubFolder;
    site.remoteRoot = std::string(site::kClubFolder);
    site.names = site::ClubPageNames();
    site.stateFolder = "";
    return site;
}

// Example: the site lists a, b and c, the disk has a and b, and the state records a with the same
// digest, b with another one, and d. Then a is unchanged, b is uploaded and d is removed; c,
// neither on disk nor ever sent, is skipped.
Plan MakePlan(const std::vector<PublishedSite>& sites, const std::string& destinationKey) {
    Plan plan;
    for (const PublishedSite& site : sites) {
        PlannedSite planned;
        planned.site = site;
        // The destination's key is part of the name, so each server has its own record and sending
        // to one does not make files look sent to another.
        planned.statePath = LocalPath(site, UploadStateSuffix(site.stateFolder, destinationKey));
        planned.state = ReadUploadState(planned.statePath);
        std::vector<std::string_view> present;
        for (const std::string& name : site.names) {
            const std::optional<std::string> bytes = ReadSiteFile(LocalPath(site, name));
            if (!bytes) continue;
            // present holds views of the names in the caller's sites, which outlive this loop; no
            // name is copied.
            present.push_back(name);
            const auto sent = planned.state.files.find(name);
            if (sent != planned.state.files.end() && sent->second == DigestOf(*bytes))
                ++planned.unchanged;
            else
                planned.uploads.push_back(name);
        }
        // The binary search below needs sorted names, while site.names keeps the site's own order.
        std::sort(present.begin(), present.end());
        // Goes over the recorded files, not the site's list, so a page the site no longer lists is
        // removed too.
        for (const auto& [name, digest] : planned.state.files)
            if (!std::binary_search(present.begin(), present.end(), std::string_view(name)))
                planned.removals.push_back(name);
        plan.uploads += planned.uploads.size();
        plan.removals += planned.removals.size();
        plan.unchanged += planned.unchanged;
        plan.sites.push_back(std::move(planned));
    }
    plan.done.unchanged = plan.unchanged;
    return plan;
}

PublishCounts RunPlan(Plan& plan, Transport& transport, const PublishProgress& progress,
                      const std::atomic<bool>* cancel) {
    // A reference into the plan, so the counts reached so far remain there when an exception
    // leaves this function.
    PublishCounts& counts = plan.done;
    counts.unchanged = plan.unchanged;
    const std::size_t total = plan.uploads + plan.removals;
    std::size_t done = counts.sent + counts.removed;
    for (PlannedSite& planned : plan.sites) {
        const PublishedSite& site = planned.site;
        bool stateChanged = false;
        auto lastWritten = std::chrono::steady_clock::now();
        // Writes the state only if it changed and, unless now is true, only when kStateEvery has
        // passed since the last write, so many small files don't each cost a write. stateChanged
        // is cleared after the write, so a write that throws leaves the state marked as unsaved.
        auto keepState = [&](bool now) {
            if (!stateChanged) return;
            if (!now && std::chrono::steady_clock::now() - lastWritten < kStateEvery) return;
            WriteUploadState(planned.statePath, planned.state);
            stateChanged = false;
            lastWritten = std::chrono::steady_clock::now();
        };
        // Runs after each file sent or removed, once the state in memory records it. Cancelling
        // here therefore loses nothing: the exception reaches the handler below, which saves the
        // state.
        auto step = [&] {
            ++done;
            if (progress) progress(done, total);
            keepState(false);
            if (cancel != nullptr && cancel->load())
                throw PublishError(Failure::cancelled, "wysyłanie przerwano po " +
                                                           std::to_string(done) + " plikach z " +
                                                           std::to_string(total));
        };
        try {
            for (const std::string& name : planned.uploads) {
                // Read again rather than kept from the plan, so the plan does not hold every page
                // in memory; the digest recorded below is that of the bytes really sent.
                const std::optional<std::string> bytes = ReadSiteFile(LocalPath(site, name));
                if (!bytes) {
                    // Gone since the plan was made: the site no longer has it.
                    continue;
                }
                // Must come before the state is changed: if it throws, the old entry stays and the
                // next plan uploads the file again.
                transport.Upload(RemotePath(site, name), *bytes);
                planned.state.files.insert_or_assign(name, DigestOf(*bytes));
                stateChanged = true;
                ++counts.sent;
                step();
            }
            // Removals follow all of the site's uploads, so old pages stay on the server until the
            // new ones are in place. As above, the entry is erased only after the server has
            // removed the file; otherwise a failed removal would be forgotten.
            for (const std::string& name : planned.removals) {
                transport.Remove(RemotePath(site, name));
                planned.state.files.erase(name);
                stateChanged = true;
                ++counts.removed;
                step();
            }
        } catch (...) {
            // Saves without waiting for the interval, then passes the original failure on. If this
            // write throws as well, its exception is the one the caller sees.
            keepState(true);
            throw;
        }
        keepState(true);
    }
    return counts;
}

std::string CountsLine(const PublishCounts& counts) {
    // With 3 sent, 40 unchanged and 1 removed: "wysłano 3 plików, bez zmian 40, usunięto 1".
    return "wysłano " + std::to_string(counts.sent) + " plików, bez zmian " +
           std::to_string(counts.unchanged) + ", usunięto " + std::to_string(counts.removed);
}

}  // namespace rach::publish
