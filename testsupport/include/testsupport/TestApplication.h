#pragma once

#include <QApplication>

namespace lumeshot::test {

// The one QApplication a dialog test program needs, made on first use.
inline void EnsureApplication() {
    static int argc = 1;
    static char name[] = "lumeshot_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: Qt's input device registry, created later on the
    // first mouse event, would be gone before a static application's end.
    [[maybe_unused]] static QApplication* app = new QApplication(argc, argv);
}

}  // namespace lumeshot::test
