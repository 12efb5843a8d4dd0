// Small keyboard and text helpers used across the system.
#pragma once

#include "ui/window.h"

void beep();
void erase(int x, int y, int n);
void msg(int x, int y, const char* str);
char getkeys(char* extended);
stritem* new_item();
