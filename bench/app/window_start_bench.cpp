// From creating the main window to its being on the screen (offscreen
// platform), with no server for the banners and with a server that accepts
// connections and never answers; and from closing the window while such a
// download waits to the window being gone (what ends the program).
#include "app/ui/application.h"
#include "app/ui/main_window.h"

#include <QTemporaryDir>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

// A port on 127.0.0.1 whose connections the kernel accepts and nobody ever
// reads from or answers.
class SilentServer
{
  public:
    SilentServer()
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(fd_, 64) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
    }
    ~SilentServer()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    [[nodiscard]] std::string Url() const
    {
        return "http://127.0.0.1:" + std::to_string(port_) + "/";
    }

  private:
    int fd_ = -1;
    int port_ = 0;
};

void ShowUntilExposed(tarnel::MainWindow& window)
{
    window.show();
    while (window.windowHandle() == nullptr || !window.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void StartToVisibleWindow(benchmark::State& state, const std::string& site)
{
    QTemporaryDir data;
    qputenv("TARNEL_DATA_DIR", data.path().toLocal8Bit());
    qputenv("TARNEL_SITE_BASE", site.c_str());
    for (auto _ : state) {
        auto window = std::make_unique<tarnel::MainWindow>();
        ShowUntilExposed(*window);
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}

void BM_StartNoServer(benchmark::State& state)
{
    StartToVisibleWindow(state, "http://127.0.0.1:1/");
}
void BM_StartSilentServer(benchmark::State& state)
{
    SilentServer silent;
    StartToVisibleWindow(state, silent.Url());
}

void BM_CloseDuringSilentDownload(benchmark::State& state)
{
    SilentServer silent;
    QTemporaryDir data;
    qputenv("TARNEL_DATA_DIR", data.path().toLocal8Bit());
    qputenv("TARNEL_SITE_BASE", silent.Url().c_str());
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<tarnel::MainWindow>();
        ShowUntilExposed(*window);
        state.ResumeTiming();
        window->close();
        window.reset();
    }
}

BENCHMARK(BM_StartNoServer)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StartSilentServer)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CloseDuringSilentDownload)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    tarnel::Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
