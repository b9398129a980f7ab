#pragma once
// Requests kept while something runs (an edit session, a nested wait) and posted to the
// event loop when it ends, so they run after the code that waited has gone on; one whose
// context is gone by then is dropped.

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <utility>
#include <vector>

class TDeferredRequests
{
public:
    void Add(QObject *Context, std::function<void()> Request) { FRequests.emplace_back(Context, std::move(Request)); }
    void PostAll()
    {
        for (auto &[context, request] : std::exchange(FRequests, {}))
            if (context) QTimer::singleShot(0, context.data(), std::move(request));
    }

private:
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> FRequests;
};
