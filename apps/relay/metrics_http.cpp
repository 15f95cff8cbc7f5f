// The relay's HTTP metrics and health endpoint (see metrics_http.h), on cpp-httplib.
#include "metrics_http.h"

#include <httplib.h>

// Serves the latest published metrics text and health state from a background thread. Publish
// replaces the text under the mutex that the /metrics handler holds while copying it, so requests
// never reach into the relay itself.
MetricsHttp::MetricsHttp() : http_(std::make_unique<httplib::Server>()) {
    http_->new_task_queue = [] { return new httplib::ThreadPool(2); };
    http_->Get("/metrics", [this](const httplib::Request&, httplib::Response& res) {
        std::lock_guard lock(mutex_);
        res.set_content(text_, "text/plain; version=0.0.4; charset=utf-8");
    });
    http_->Get("/healthz", [this](const httplib::Request&, httplib::Response& res) {
        bool ok = healthy_;
        res.status = ok ? 200 : 503;
        res.set_content(ok ? "ok\n" : "draining\n", "text/plain");
    });
}

MetricsHttp::~MetricsHttp() {
    Stop();
}

bool MetricsHttp::Start(const std::string& address, int port) {
    // Both ways of binding end in a port number or -1, so one test covers failure.
    port_ = port == 0 ? http_->bind_to_any_port(address) : (http_->bind_to_port(address, port) ? port : -1);
    if (port_ <= 0)
        return false;
    thread_ = std::thread([this] { http_->listen_after_bind(); });
    return true;
}

void MetricsHttp::Publish(std::string text, bool healthy) {
    {
        std::lock_guard lock(mutex_);
        text_ = std::move(text);
    }
    healthy_ = healthy;
}

void MetricsHttp::Stop() {
    // The joinable test lets the destructor call this again after an explicit Stop; stop() makes
    // the listening call return, so join can finish.
    if (thread_.joinable()) {
        http_->stop();
        thread_.join();
    }
}
