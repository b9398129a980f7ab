#pragma once
// Publishing works out of the box: when the user has configured no service address,
// the studio uses its own compile service program (veltora-compile-service beside
// the studio's executable) on loopback at the local default address, starting it when
// nothing answers there and stopping what it started when the studio ends. Nothing
// leaves the computer unless an address is configured.

#include <QString>

// The address used when none is configured.
extern const char *const LocalCompileServiceAddress;

// The services' base address the studio uses: the configured one, else the local
// default (which then also becomes the engine's address for this process, so the
// update check asks the same service).
QString StudioServiceBaseAddress();

// Makes sure something answers at the local default address when the studio uses it:
// starts Program (default: veltora-compile-service beside the studio) on loopback when
// nothing does. Returns an error text, empty when the service answers (or a configured
// address is used, which is not checked here).
QString EnsureStudioCompileService(const QString &Program = QString());

// Stops the service the studio started, if any (also done when the program ends).
void StopStudioCompileService();
