#pragma once
// Publishing sites to a destination: what has to go (the plan) and sending it. Only the files
// the program writes for a site are looked at; of those, the ones whose bytes differ from what
// was last sent there are uploaded, and the ones sent earlier that the site no longer has are
// removed there. Nothing else on the server is touched.

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "model/records.h"
#include "publish/transport.h"
#include "publish/upload_state.h"

namespace rach::publish {

// One site as published: its root on the disk and, under the destination's folder, the same
// place relative to the start directory, so the club page's links to members' sites hold there.
struct PublishedSite {
    std::filesystem::path root;
    std::string remoteRoot;          // "/" between its parts; "" is the destination's folder
    std::vector<std::string> names;  // the program's files in it, suffixes of root (UTF-8)
    std::string stateFolder;         // the suffix of the folder that holds its upload states
};

// The player's site (the files SitePageNames lists, but its state) under the start directory.
PublishedSite PlayerSite(const std::filesystem::path& startDirectory, const Player_& player);
// klub/ under the start directory.
PublishedSite ClubSite(const std::filesystem::path& startDirectory);

struct PublishCounts {
    std::size_t sent = 0;
    std::size_t unchanged = 0;
    std::size_t removed = 0;
};

struct PlannedSite {
    PublishedSite site;
    std::filesystem::path statePath;
    UploadState state;                 // as read: what the destination holds
    std::vector<std::string> uploads;  // suffixes, in the site's order
    std::vector<std::string> removals;
    std::size_t unchanged = 0;
};

struct Plan {
    std::vector<PlannedSite> sites;
    std::size_t uploads = 0;
    std::size_t removals = 0;
    std::size_t unchanged = 0;
    PublishCounts done;  // so far: also after a run that failed
};

// Reads each site's files and its upload state for the destination of destinationKey. Throws
// FileError when a file or a state cannot be read.
Plan MakePlan(const std::vector<PublishedSite>& sites, const std::string& destinationKey);

// Called after each file sent or removed: how many of the plan's are done, of how many.
using PublishProgress = std::function<void(std::size_t done, std::size_t total)>;

// Sends and removes what the plan says, in order, and keeps each site's upload state as it goes
// (also when a file fails, the connection drops or cancel is set: the states then say what did
// arrive, and the next run goes on from there); plan.done counts as it goes. Throws the transport's
// PublishError, or FileError when a file cannot be read or a state written.
PublishCounts RunPlan(Plan& plan, Transport& transport, const PublishProgress& progress = {},
                      const std::atomic<bool>* cancel = nullptr);

// "wysłano W plików, bez zmian K, usunięto U": the closing line of a run.
std::string CountsLine(const PublishCounts& counts);

}  // namespace rach::publish
