/*
 * Chooses where the map goes and winds that output up again. openMapChannel does not touch
 * session.files.mapDevice for the screen and fills it for the printer or a file; finishMap reads
 * that pointer to tell whether there is a device to close. The returned reference is to an object
 * the session holds, and for a device it is no longer valid after finishMap.
 */
#include "contouring/map_channel.h"

#include <memory>

#include "contouring/printer_setup.h"
#include "dialogue/error_recovery.h"
#include "dialogue/screen_conventions.h"
#include "dialogue/session.h"

namespace kartovan {

OutputChannel& openMapChannel(Session& session) {
  const MapDestination& destination = session.state.contouring.destination;
  if (destination.kind == MapDestination::Kind::kScreen) return session.screen;

  const bool printer = destination.kind == MapDestination::Kind::kPrinter;
  runStep(session, FailingStep::kOpenMapChannel, [&] {
    if (printer) {
      session.files.mapDevice = std::make_unique<DeviceChannel>(session.devices.printer.open(), DeviceChannel::Kind::kPrinter);
    } else {
      session.files.mapDevice = std::make_unique<DeviceChannel>(session.devices.fileSystem.create(destination.fileName),
                                                                DeviceChannel::Kind::kTextFile);
    }
  });
  if (printer) sendPrinterSetUp(session, *session.files.mapDevice);
  return *session.files.mapDevice;
}

void finishMap(Session& session) {
  if (session.files.mapDevice) {
    runStep(session, FailingStep::kCloseMapChannel, [&] { session.files.mapDevice->close(); });
    // Released only after the closing step has returned, since a retry of that step still needs
    // the channel.
    session.files.mapDevice.reset();
  }
  session.screen.endLine();
  session.screen.printText("Map finished.");
  session.screen.endLine();
  if (session.state.contouring.destination.kind == MapDestination::Kind::kPrinter) resetPrinter(session);
  session.screen.endLine();
  printRule(session, '=', 80);
}

}  // namespace kartovan
