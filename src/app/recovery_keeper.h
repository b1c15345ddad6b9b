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

    // The records are saved, or the user dropped them: the recovery file goes, and the records
    // as they are now count as looked at.
    void Settled();

private:
    void Look();

    const State& state_;
    const RegionalDates& dates_;
    std::function<std::uint64_t()> changes_;
    std::function<bool()> busy_;
    std::uint64_t looked_ = 0;
    QTimer timer_;
};

}  // namespace rach
