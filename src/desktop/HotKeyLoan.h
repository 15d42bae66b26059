#pragma once

#include <QObject>
#include <QTimer>

#include <memory>

namespace movlet {

class AppEnvironment;

// The running instance's hotkeys let go while another Movlet's diagnosis
// tries the same combos, and taken back when it is done, or after a bounded
// time should it never say so.
class HotKeyLoan : public QObject {
public:
    HotKeyLoan(std::shared_ptr<AppEnvironment> environment, QObject* parent = nullptr);

    void lend();
    void takeBack();

private:
    std::shared_ptr<AppEnvironment> environment;
    QTimer expiry;
    bool lent = false;
};

} // namespace movlet
