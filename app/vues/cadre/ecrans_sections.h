// The screen of each section, as the root window builds them once and keeps them in its stack.
#pragma once

#include "vues/kit/sections.h"

class BaseDeDonnees;
class QWidget;

// The screen of `section`, built with the one database object (help takes none).
QWidget* creerEcranSection(Section section, BaseDeDonnees& base);
// The dashboard's by-source view alone, for the start section "provenance".
QWidget* creerVueProvenanceSeule(BaseDeDonnees& base);
