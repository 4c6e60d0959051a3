#pragma once

/** Tells the user, after a restored kit, that some of its samples were found nowhere. Any thread:
    the alert opens later on the message thread, and only where there is a screen to show it on. */
void showMissingSamplesAlert();
