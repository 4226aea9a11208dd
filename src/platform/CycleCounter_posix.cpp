/*
 * Measures the counter's rate by reading it before and after a 500 ms sleep while a scope-bound
 * object holds the raised priority. Its constructor saves the nice value and the scheduling policy
 * before changing either, and its destructor puts back what was saved. The rate is computed once
 * that scope has closed.
 */
#include "platform/CycleCounter.h"

#include <cerrno>
#include <chrono>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <thread>

namespace {

// Raising the priority keeps other work from stretching the measured half second. Only
// privileged processes may do it; everyone else measures at normal priority.
class PriorityRaise {
public:
    PriorityRaise() {
        // getpriority may return -1 as a genuine nice value, so only errno, cleared beforehand,
        // tells a failure apart.
        errno = 0;
        m_nice = getpriority(PRIO_PROCESS, 0);
        m_haveNice = errno == 0;
        m_haveSched = pthread_getschedparam(pthread_self(), &m_policy, &m_param) == 0;
        if (m_haveNice)
            setpriority(PRIO_PROCESS, 0, -20);
        if (m_haveSched) {
            sched_param top{};
            top.sched_priority = sched_get_priority_max(SCHED_FIFO);
            pthread_setschedparam(pthread_self(), SCHED_FIFO, &top);
        }
    }
    // What could not be read was not changed by the constructor either, so it is left alone here.
    ~PriorityRaise() {
        if (m_haveSched)
            pthread_setschedparam(pthread_self(), m_policy, &m_param);
        if (m_haveNice)
            setpriority(PRIO_PROCESS, 0, m_nice);
    }
    // A copy would put the old priority back a second time, possibly while the original still
    // needs the raised one.
    PriorityRaise(const PriorityRaise&) = delete;
    PriorityRaise& operator=(const PriorityRaise&) = delete;

private:
    int m_nice = 0;
    bool m_haveNice = false;
    int m_policy = SCHED_OTHER;
    sched_param m_param{};
    bool m_haveSched = false;
};

} // namespace

double MeasureCpuMHz() {
    // Declared outside the block so that the readings outlive the priority raise.
    quint64 first = 0, second = 0;
    {
        PriorityRaise raise;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        first = readCycleCounter();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        second = readCycleCounter();
    }
    return cycleRateMHz(first, second);
}
