// Waits to be killed in one of the shapes other tools give a model program,
// for the lister's tests. $SHAPE_THREAD_NAME names its thread, as Wine's
// loader names it after the Windows program it runs; $SHAPE_END_LEADER ends
// its main thread while another runs on. Started through bash's exec -a,
// its argv[0] may name another file, as Wine's does.
#include <pthread.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

void *waitForever(void *)
{
    for (;;)
        pause();
}

} // namespace

int main()
{
    if (const char *name = getenv("SHAPE_THREAD_NAME"))
        prctl(PR_SET_NAME, name);
    if (getenv("SHAPE_END_LEADER")) {
        pthread_t thread;
        if (pthread_create(&thread, nullptr, waitForever, nullptr) != 0)
            return 1;
        // The raw exit ends this thread alone, not the process.
        syscall(SYS_exit, 0);
    }
    waitForever(nullptr);
}
