#ifndef ASHVEIL_APP_QT_WARM_UP_H_
#define ASHVEIL_APP_QT_WARM_UP_H_

namespace ashveil {

// Starts, on threads of their own, start-up work that the toolkit would
// otherwise do later on the main thread while the process waits for the
// display server or the disk. Call first thing in main; it returns at once.
void StartWarmUp();

}  // namespace ashveil

#endif  // ASHVEIL_APP_QT_WARM_UP_H_
