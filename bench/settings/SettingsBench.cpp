// The preview redraw and one step of a ratio slider (store write, save to the
// settings file, preview update and repaint) must feel instant.
#include "PartitionsTab.h"
#include "PreferencesView.h"
#include "PreferencesWindowController.h"
#include "PreviewHeader.h"
#include "WindowPreview.h"
#include "app/AppEnvironment.h"
#include "settings/InMemoryDefaults.h"

#include <QApplication>
#include <QImage>
#include <QSlider>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace movlet;

namespace {

void previewPaint(benchmark::State& state)
{
    WindowPreview preview;
    preview.setAction(WindowAction::upperLeft);
    QImage image(preview.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        preview.render(&image);
    }
}
BENCHMARK(previewPaint)->Unit(benchmark::kMicrosecond);

// Arg 1: saved to the settings file on disk (atomic write with fsync); 0: to an in-memory domain.
void sliderStep(benchmark::State& state)
{
    QTemporaryDir config;
    PlatformDrivers drivers;
    if (state.range(0) == 0) {
        drivers.defaults = std::make_shared<InMemoryDefaultsDomains>();
    }
    auto environment = AppEnvironment::create({"movlet", "--uitest-fake-drivers"},
                                              {{"XDG_CONFIG_HOME", config.path().toStdString()}}, std::move(drivers));
    PreferencesWindowController controller(environment);
    controller.showWindow();
    controller.view()->select(Pane::partitions);
    QApplication::processEvents();
    auto* slider = controller.view()->findChild<QSlider*>("prefs.partitions.split.horizontal.slider");
    WindowPreview* preview = controller.view()->paneView()->findChild<PreviewHeader*>()->preview();
    bool up = true;
    for (auto _ : state) {
        slider->triggerAction(up ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderSingleStepSub);
        preview->repaint();
        up = !up;
    }
}
BENCHMARK(sliderStep)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
