#pragma once
// Registers the engine's classes before any file is read: the tooltip kinds in the
// tooltip class registry, and the window and control classes in the component
// stream's whitelist. Each program (and each test that reads files) calls it once
// at start-up; a static library would drop objects that register themselves.

void RegisterVeltoraEngineClasses();
