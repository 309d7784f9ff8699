#pragma once

/// What the client program installs before the application delegate runs: the sound output,
/// the root view controller and window driver makers, the scene module's creators, the game
/// logic with its script packages, the common settings store, the UI manager and the UI's
/// script packages. The program and the tools that run the client as it is call it once.
class SClientProgram
{
public:
    static void Install();
};
