#pragma once
// Keeps the window's unsaved records in the recovery file (model/database_recovery.h) at most
// about two seconds behind the typing, so that a crash loses nothing typed. It looks once a
// second and does anything only when the change count moved since it last looked: an idle
// window formats nothing.

#include <cstdint>
#include <functional>

#include <QObject>
#include <QTimer>

#include "model/state.h"
#include "platform/regional_dates.h"

namespace rach {

class RecoveryKeeper : public QObject {
    Q_OBJECT

public:
    // changes: the window's count of steps that changed the records; busy: while a save or a
    // generation works on the records beside the window's thread, nothing is looked at.
    RecoveryKeeper(const State& state, const RegionalDates& dates,
                   std::function<std::uint64_t()> changes, std::function<bool()> busy,
                   QObject* parent = nullptr);

    // Right before a save: the file made to hold what the save writes, so a program killed
    // after the save's rename but before Settled leaves a recovery file equal to stat.dat (the
    // next start removes it), never one older than stat.dat.
    void BeforeSave();
    // The records are saved, or the user dropped them: the recovery file goes, and the records
    // as they are now count as looked at.
    void Settled();

private:
    void Look();
    void Keep();

    const State& state_;
    const RegionalDates& dates_;
    std::function<std::uint64_t()> changes_;
    std::function<bool()> busy_;
    std::uint64_t looked_ = 0;
    bool kept_ = true;  // the file held the records as they were when last looked at
    QTimer timer_;
};

}  // namespace rach
