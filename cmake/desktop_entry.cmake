# SPDX-FileCopyrightText: 2026 The kalorix authors
# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DMSGFMT=... -DTEMPLATE=... -DOUT=... -DPO="a.po;b.po" [-DFORMAT=--xml] -P desktop_entry.cmake
# The desktop entry with every language's Name, GenericName and Comment
# (Name[en]=...), merged in by gettext's msgfmt from the catalogues; with
# FORMAT --xml the same for the file type's XML (<comment xml:lang="en">),
# by the rules shared-mime-info gives gettext.
if(NOT FORMAT)
  set(FORMAT --desktop)
endif()
set(current ${TEMPLATE})
# msgfmt --xml finds its rules by the template's file name (*.metainfo.xml),
# so each step's output keeps the name, in a folder of its own.
get_filename_component(name ${OUT} NAME)
set(n 0)
foreach(po ${PO})
  get_filename_component(code ${po} NAME_WE)
  math(EXPR n "${n} + 1")
  set(next ${OUT}.steps/${n}/${name})
  file(MAKE_DIRECTORY ${OUT}.steps/${n})
  execute_process(COMMAND ${MSGFMT} ${FORMAT} --template=${current} -l ${code} -o ${next} ${po}
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "msgfmt could not merge ${po} into ${TEMPLATE}")
  endif()
  set(current ${next})
endforeach()
configure_file(${current} ${OUT} COPYONLY)
