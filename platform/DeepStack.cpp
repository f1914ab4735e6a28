#include "platform/DeepStack.h"

#include <pthread.h>
#include <signal.h>

namespace platform {

namespace {

struct Call {
    const std::function<int()> *body;
    int result;
};

void *runCall(void *data) {
    Call *call = static_cast<Call *>(data);
    call->result = (*call->body)();
    return nullptr;
}

} // namespace

int runOnDeepStack(const std::function<int()> &body, size_t bytes) {
    Call call{&body, 0};
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return body();
    pthread_t thread;
    const bool made = pthread_attr_setstacksize(&attributes, bytes) == 0 &&
                      pthread_create(&thread, &attributes, runCall, &call) == 0;
    pthread_attr_destroy(&attributes);
    if (!made)
        return body();
    // The new thread keeps the signal mask it started with; this one takes
    // none, so a handler or a sigwait of the body is not raced by it.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before);
    pthread_join(thread, nullptr);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return call.result;
}

int runOnDeepStack(int (*body)(int, char **), int argc, char **argv, size_t bytes) {
    return runOnDeepStack([=] { return body(argc, argv); }, bytes);
}

} // namespace platform
