/*
 * One process-wide Services, built on first call, its pointers null until set.
 */
#include "services.h"

Services &services()
{
    static Services s;
    return s;
}
