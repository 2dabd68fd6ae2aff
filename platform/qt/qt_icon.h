// Icons from the icon resources.
#pragma once

#include <QIcon>
#include <string>

// Null icon when there is no icon resource of that name.
QIcon IconResource(const std::string& name);
