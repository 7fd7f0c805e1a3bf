// Gives the precompiled-header targets of cmake/ProseLoom.cmake a source of their own.
