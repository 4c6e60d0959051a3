#include "KivClapMessageThread.h"

namespace juce
{
    // One turn of JUCE's Linux message loop (juce_events): runs what is pending, or returns false.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

KivClapMessageThread::KivClapMessageThread() : juce::Thread ("KIV-Beat message thread") {}

KivClapMessageThread::~KivClapMessageThread()
{
    stop();
}

void KivClapMessageThread::start()
{
    startThread();
    running.wait (10000);
}

void KivClapMessageThread::stop()
{
    stopThread (-1);
}

void KivClapMessageThread::run()
{
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    running.signal();

    while (! threadShouldExit())
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            wait (1);
}
