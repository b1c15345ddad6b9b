#pragma once
// The site root's frame set and the four frame pages.

#include <string>

#include "base/date_time.h"
#include "model/records.h"
#include "platform/regional_dates.h"

namespace rach::site {

std::string FrameSetPage(const Player_& player);  // index.html
std::string TitleBarPage(const Player_& player);  // frames/top.html
std::string BottomFramesPage();                   // frames/bottom.html
// frames/leftindex.html; extrasLink adds "Wykresy i bilanse" before "Informacje".
std::string LeftMenuPage(bool extrasLink = false);
std::string InfoPage(const Player_& player, const RegionalDates& dates, DateTime today);

}  // namespace rach::site
