/*
 * Passes title and parent to the base menu and leaves the recompile item null.
 */
#include "rilt_processing_menu.h"

RILT_PROCESSING_MENU::RILT_PROCESSING_MENU(const QString& title, QWidget* parent) : RILT_QMENU(title, parent)
{
}

RILT_PROCESSING_MENU::~RILT_PROCESSING_MENU() = default;
