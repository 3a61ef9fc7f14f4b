#pragma once
// The program's entry point is SDL's: on a phone SDL's Java activity starts
// the game by calling `main` (renamed SDL_main here), on a computer it is the
// ordinary one. Include this in the file that defines `main`, and only there.
#include <SDL_main.h>
