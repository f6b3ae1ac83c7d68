#ifndef TESTTIMEOUTS_H
#define TESTTIMEOUTS_H

#include <QtGlobal>

// Every limit a test puts on waiting for a state, from one place. The limits
// are upper bounds on waits for something that should come, so a passing
// run never spends them; LAUNCHER_TEST_TIME_SCALE (a whole number, default 1)
// stretches them all on a machine slower or busier than any seen so far.
namespace TestTimeouts {

inline int scale()
{
    bool ok = false;
    const int factor = qEnvironmentVariableIntValue("LAUNCHER_TEST_TIME_SCALE", &ok);
    return ok && factor > 1 ? factor : 1;
}

inline int Scaled(int ms)
{
    return ms * scale();
}

} // namespace TestTimeouts

#endif // TESTTIMEOUTS_H
