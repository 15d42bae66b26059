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

// The settings window on the partitions pane, over the settings file on disk
// or, with `onDisk` false, an in-memory domain.
struct PartitionsPane {
    explicit PartitionsPane(bool onDisk)
    {
        PlatformDrivers drivers;
        if (!onDisk) {
            drivers.defaults = std::make_shared<InMemoryDefaultsDomains>();
        }
        environment = AppEnvironment::create({"movlet", "--uitest-fake-drivers"},
                                             {{"XDG_CONFIG_HOME", config.path().toStdString()}}, std::move(drivers));
        controller = std::make_unique<PreferencesWindowController>(environment);
        controller->showWindow();
        controller->view()->select(Pane::partitions);
        QApplication::processEvents();
        slider = controller->view()->findChild<QSlider*>("prefs.partitions.split.horizontal.slider");
        preview = controller->view()->paneView()->findChild<PreviewHeader*>()->preview();
    }

    // One step along the slider, the other way each time, and the preview redrawn.
    void step()
    {
        slider->setSliderPosition(slider->sliderPosition() + (up ? 1 : -1) * slider->singleStep());
        preview->repaint();
        up = !up;
    }

    QTemporaryDir config;
    std::shared_ptr<AppEnvironment> environment;
    std::unique_ptr<PreferencesWindowController> controller;
    QSlider* slider = nullptr;
    WindowPreview* preview = nullptr;
    bool up = true;
};

// A step taken on its own (arrow key, click on the groove): store write, save,
// preview update and repaint. Arg 1: the everyday settings file, whose atomic,
// fsynced write the store hands to its writer thread; arg 0: an in-memory domain.
void sliderStep(benchmark::State& state)
{
    PartitionsPane pane(state.range(0) == 1);
    for (auto _ : state) {
        pane.step();
    }
}
BENCHMARK(sliderStep)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// A step of a drag: store write and preview; the file is saved when the slider is let go.
void sliderDragStep(benchmark::State& state)
{
    PartitionsPane pane(true);
    pane.slider->setSliderDown(true);
    for (auto _ : state) {
        pane.step();
    }
    pane.slider->setSliderDown(false);
}
BENCHMARK(sliderDragStep)->Unit(benchmark::kMicrosecond);

// A drag of a single step, with the one save it hands over when let go.
void sliderDragOfOneStep(benchmark::State& state)
{
    PartitionsPane pane(true);
    for (auto _ : state) {
        pane.slider->setSliderDown(true);
        pane.step();
        pane.slider->setSliderDown(false);
    }
}
BENCHMARK(sliderDragOfOneStep)->Unit(benchmark::kMicrosecond);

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
