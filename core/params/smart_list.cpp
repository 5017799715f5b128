/*
 * Decodes an integer command into calls on the derived list's virtual methods, adjusts the
 * selection and then notifies the listeners.
 */
#include "core/params/smart_list.h"

namespace zor {

void AListMediaParam::Step(int32_t command, MediaControl* sender) {
  PreCommand(command);
  if (command >= 0) {
    current = command;
  } else if (command == -1) {
    AddItem();
  } else if (CurrentInList()) {
    switch (command) {
      case -2:
        RemoveAt(current);
        // Removing the last item selects its predecessor; once the list is empty, current becomes
        // -1.
        if (current >= Count()) current = Count() - 1;
        break;
      case -3:
        current -= MoveUp(current);
        break;
      case -4:
        current += MoveDown(current);
        break;
      case -5:
        ItemCommand(current);
        break;
      default:
        break;
    }
  }
  NotifyListeners(sender);
}

}  // namespace zor
