#include "site/generators.h"

namespace rach::site {

void GenerateSite(const SiteWriter& writer, const Player_& player, const RegionalDates& dates,
                  DateTime today, const SiteOptions& options) {
    GenerateFrames(writer, player, dates, today, options);
    GeneratePlayersPages(writer, player, dates);
    GenerateStatsPages(writer, player, dates);
    if (options.extras)
        GenerateExtrasPages(writer, player, dates);
    else
        RemoveExtrasPages(writer);
    writer.WriteSiteState();
}

std::vector<std::string> SitePageNames(const Player_& player) {
    std::vector<std::string> names;
    AddFramePageNames(names);
    AddPlayersPageNames(player, names);
    AddStatsPageNames(names);
    AddExtrasPageNames(names);
    names.emplace_back(kSiteStatePath);
    return names;
}

PageCounts GenerateSite(const std::string& startDirectory, const Player_& player,
                        const RegionalDates& dates, DateTime today, const SiteOptions& options) {
    const SiteWriter writer(startDirectory, player.directory);
    try {
        GenerateSite(writer, player, dates, today, options);
    } catch (...) {
        writer.RemoveFoldersLeftEmpty();
        throw;
    }
    return writer.counts();
}

}  // namespace rach::site
