#include "dialogs.h"

#include "backend.h"

namespace kalorix {

namespace {
std::vector<std::string> *&Sink()
{
    static std::vector<std::string> *sink = nullptr;
    return sink;
}
} // namespace

void ShowMessage(const std::string &text)
{
    if (Sink()) {
        Sink()->push_back(text);
        return;
    }
    Backend().ShowMessage(text);
}

void RecordMessagesForTesting(std::vector<std::string> *sink)
{
    Sink() = sink;
}

} // namespace kalorix
