// CustomVar: the value the colouring book's picture chooser hands to the colouring book.
#pragma once

class CustomVar {
public:
    CustomVar() = delete;

    // Index of the picture chosen for colouring; -1 while none has been chosen.
    static int indeksGambar;
};
