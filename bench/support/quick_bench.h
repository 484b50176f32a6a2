#pragma once
// What the Qt Quick benchmarks share around their measures: the real QML
// offscreen on the software renderer with the Basic style.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QQuickStyle>

namespace zarn::bench {

// The deferred deletions of the replaced item views belong to the cost.
inline void Settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// The body of a Qt Quick benchmark's main(): the application the QML needs,
// then the registered benchmarks as the command line selects them.
inline int RunQuickBenchmarks(int& argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace zarn::bench
