// Stands in for Windows' `tasklist`: prints its default process table.

#include "ProcessTable.h"

#include <unistd.h>

int main()
{
    return tasklist::printTable("/proc", STDOUT_FILENO, STDERR_FILENO);
}
