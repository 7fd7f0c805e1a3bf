/*
 * Runs the program's shell with the catalog of all its windows.
 */
#include "gui/app/program_catalog.h"
#include "gui/shell/app_startup.h"

int main(int argc, char** argv) {
    return proseloom::RunApplication(argc, argv, proseloom::ProgramCatalog());
}
