/*
 * Registers the stored classes, sets up the heap and installs the resources before PlayerMain
 * runs; its result is the exit code.
 */
#include "app/composition/register_all_classes.h"
#include "platform/framework/large_blocks.h"
#include "player/app/player_main.h"

namespace zor {
void InstallPlayerResources();
}

int main(int argc, char** argv) {
  zor::RegisterAllClasses();
  zor::KeepLargeBlocksForReuse();
  zor::InstallPlayerResources();
  return zor::PlayerMain(argc, argv);
}
