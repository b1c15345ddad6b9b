#pragma once
// The summary of a club import before it is applied: each player's outcome, line by line.

#include <QString>

#include "import/club_import.h"

namespace rach {

QString ClubImportSummary(const import::ClubImportPlan& plan);

}  // namespace rach
