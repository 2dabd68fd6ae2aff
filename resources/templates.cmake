# Dialog, menu and icon resources as data (no toolkit here).
target_sources(resources PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/dialog_templates.cpp
  ${CMAKE_CURRENT_LIST_DIR}/icon_xpm.cpp
)
