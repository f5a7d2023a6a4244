// SDL's keys as the virtual keys the game reads, through the bindings in force.
#pragma once

#include <SDL.h>

#include <cstdint>

// The virtual key of an SDL key, by its symbol or, failing that, its place (0: none).
int32_t keys_vk_for(SDL_Keycode sym, SDL_Scancode scancode);
// Returns the virtual-key code the key goes down as under the bindings (0 when none) and records
// the press or release.
int32_t keys_press(SDL_Keycode sym, SDL_Scancode scancode);
int32_t keys_release(SDL_Keycode sym, SDL_Scancode scancode);
// The layer's own action for the key (full screen, mute, volume), else -1; and the virtual key
// it goes down as (0: none).
int bindings_layer_action(SDL_Keycode sym, SDL_Scancode scancode);
// Whether the key is bound to any action, the game's or the layer's.
bool bindings_key_bound(SDL_Keycode sym, SDL_Scancode scancode);
int32_t bindings_key_vk(SDL_Keycode sym, SDL_Scancode scancode);
