// The client's state streams: the writers of observed views, called at the send rate while this
// client controls their view (in a hosted room, only as its host), their payloads sent unreliably.
#include "client_impl.h"

namespace netservice {

void Client::Impl::WriteStreams(double now) {
    // In a hosted room only the host streams: the relay refuses a player's streams.
    if (!inRoom || leaving || observed.empty() || sendRate <= 0 || (hosted && !host))
        return;
    double interval = 1.0 / sendRate;
    if (now < nextSend)
        return;
    nextSend = now - nextSend > interval ? now + interval : nextSend + interval;
    double t = clock.Time(welcomed);
    for (auto& [view, fn] : observed) {
        auto v = views.find(view);
        if (v == views.end() || !Controls(v->second) || !fn)
            continue;
        writer.Clear();
        fn(writer);
        if (writer.Empty())
            continue;
        SendMsg(msg::Stream{view, t, writer.Bytes()}, kChannelStream, false);
    }
}

void Client::ObserveView(ViewId view, StreamWriteFn writer) {
    impl_->observed[view] = std::move(writer);
}

void Client::StopObserving(ViewId view) {
    impl_->observed.erase(view);
}

void Client::FlushStreams() {
    Impl& I = *impl_;
    if (!I.transport->Open())
        return;
    I.WriteStreams(detail::LocalSeconds());
    I.transport->Flush();
}

} // namespace netservice
