#include "Modbus.h"

namespace hb27 {

Link::Link() : waiter(&sleepingWaiter_) {}

}  // namespace hb27
