#include "client/gameios/host/SAppDelegate.h"
#include "client/gameios/view/SViewController.h"
#include "platform/driver/SPlatformSdlDriver.h"
#include "ui/gameui/SUIGameConfigs.h"

namespace TolvekMain
{
SPlatformHeadlessDriver* MakeWindowDriver()
{
    return new SPlatformSdlDriver();
}
} // namespace TolvekMain

// The client program: the application delegate's entry point with the view
// controllers' root controller and the window driver. A run ends the process
// from inside the entry point, without releasing what the engine's threads
// may still use.
int main(int argc, char** argv)
{
    SAppDelegate::SetRootViewControllerMaker(&SViewController::Make);
    SAppDelegate::SetWindowDriverMaker(&TolvekMain::MakeWindowDriver);
    // The host's start-up loads and reads the common store.
    SSetGameCommonConfigs(&SUIGameConfigs::GetCommonConfigs());
    return SAppDelegate::Main(argc, argv, 1);
}
