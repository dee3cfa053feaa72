// The output commands side by side with the programs they are measured against: the plain
// save against cp of the same file, the copy command until a paste asks, the PNG a paste of the
// A4 1200 dpi page gets against netpbm's pnmtopng on the same pixels, and the peak memory of
// printing that page.
//   output_bench [--print-memory|--drawn-measure|--drawn-memory] [Google Benchmark arguments]
// --print-memory prints the A4 1200 dpi page to a PDF file once and reports the process's peak
// resident memory (run it alone: the peak of a process is its whole life's). --drawn-measure and
// --drawn-memory measure the save, copy and paste of drawings on the largest picture (see
// drawn_output.h).
#include "bench/output/drawn_output.h"
#include "bench/support/shown_picture.h"
#include "core/output_file.h"
#include "platform/clipboard/picture_mime_data.h"

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace tavo;

namespace {

using bench::confirmSoon;
using bench::ShownPicture;

// A main window showing the largest picture; its temporary picture is the one-bit BMP.
ShownPicture& largest() {
    static ShownPicture shown(gdi::bench::largestPage(), QSize(800, 600));
    return shown;
}

void plainSave(benchmark::State& state) {
    ShownPicture& shown = largest();
    const std::string temporary = shown.window->values().tempPath();
    const std::string target = shown.dir.file("PAGE.BMP");
    for (auto _ : state) {
        const SaveResult result =
            saveOutputFile(target, shown.window->values().BidFileName,
                           [&](int fd) { return copyFileInto(temporary, fd); });
        if (result != SaveResult::Saved) {
            state.SkipWithError("the save failed");
        }
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(std::filesystem::file_size(target)));
}
BENCHMARK(plainSave)->Name("save/plain_largest")->Unit(benchmark::kMillisecond)->UseRealTime();

void cpOfTheSameFile(benchmark::State& state) {
    ShownPicture& shown = largest();
    const std::string command =
        "cp '" + shown.window->values().tempPath() + "' '" + shown.dir.file("CP.BMP") + "'";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("cp failed");
        }
    }
}
BENCHMARK(cpOfTheSameFile)->Name("save/cp_largest")->Unit(benchmark::kMillisecond)->UseRealTime();

void copyCommand(benchmark::State& state) {
    ShownPicture& shown = largest();
    for (auto _ : state) {
        shown.window->copyCommand();
    }
    QGuiApplication::clipboard()->clear();
}
BENCHMARK(copyCommand)->Name("copy/until_a_paste_asks_largest")->Unit(benchmark::kMicrosecond);

void pastePngA4(benchmark::State& state) {
    auto page = std::make_shared<picture::MonoPicture>();
    page->bitmap = gdi::bench::benchPage(1200);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const clipboard::PictureMimeData offered(page);
        bytes = std::size_t(offered.encoded(QStringLiteral("image/png")).size());
    }
    state.counters["png_MiB"] = double(bytes) / (1 << 20);
}
BENCHMARK(pastePngA4)->Name("paste/png_a4_1200dpi")->Unit(benchmark::kMillisecond)->UseRealTime();

void pnmtopngA4(benchmark::State& state) {
    test::TempDir dir;
    const std::string pbm = dir.file("page.pbm");
    gdi::bench::writePbm(gdi::bench::benchPage(1200), pbm);
    const std::string command = "pnmtopng '" + pbm + "' > /dev/null 2>&1";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("pnmtopng failed");
        }
    }
}
BENCHMARK(pnmtopngA4)
    ->Name("paste/pnmtopng_a4_1200dpi")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

double peakResidentKiB() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss);
}

int printMemory() {
    const gdi::MonoBitmap& page = gdi::bench::benchPage(1200);
    const double pixels = double(page.width) * page.height;
    ShownPicture shown(page, QSize(800, 600));
    const double beforeKiB = peakResidentKiB();
    const std::string pdf = shown.dir.file("page.pdf");
    shown.window->setPrinterSource([pdf] {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QString::fromStdString(pdf));
        return printer;
    });
    confirmSoon();
    shown.window->printCommand();
    const double afterKiB = peakResidentKiB();
    std::printf("print/a4_1200dpi: %d x %d pixels, pdf %.1f MiB\n", page.width, page.height,
                double(std::filesystem::file_size(pdf)) / (1 << 20));
    std::printf("  peak resident before printing %.1f MiB, after %.1f MiB\n", beforeKiB / 1024.0,
                afterKiB / 1024.0);
    std::printf("  peak per picture pixel %.3f bytes (growth while printing %.3f bytes)\n",
                afterKiB * 1024.0 / pixels, (afterKiB - beforeKiB) * 1024.0 / pixels);
    return afterKiB * 1024.0 < pixels ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    gdi::bench::takePagesArgument(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--print-memory") == 0) {
        return printMemory();
    }
    if (argc > 1 && std::strcmp(argv[1], "--drawn-measure") == 0) {
        return bench::measureDrawnOutputs();
    }
    if (argc > 1 && std::strcmp(argv[1], "--drawn-memory") == 0) {
        return bench::drawnOutputMemory();
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
