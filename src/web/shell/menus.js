// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';
// The menus: built from the program's description, opened where the
// program asks, led by the pointer and by the keys while open. Gives
// buildMenu, menuElements, byKeys(run) to the layout; openMenus, menuKey(e)
// to the keys; closeMenus() to whoever takes the page from them;
// Kalorix.popupMenu to the program. An open menu has the page's focus, its
// lit item as its active descendant, for a screen reader; closed, the focus
// goes back where it was.
const KalorixMenus = (() => {
  const K = Kalorix;
  const { $, view } = KalorixPage;
  const { hideHint } = KalorixHints;
  let mod = null;
  KalorixPage.onProgram((m) => { mod = m; });

  const openMenus = []; // the popup, then its open submenu
  const menuElements = new Map(); // name -> element of a built menu

  function buildMenu(desc) {
    const el = document.createElement('div');
    el.className = 'menu';
    el.setAttribute('role', 'menu');
    el.tabIndex = -1;
    el.dataset.name = desc.name;
    el.kalorixItems = [];
    for (const item of desc.items) {
      if (item.line) {
        const line = document.createElement('div');
        line.className = 'line';
        line.setAttribute('role', 'separator');
        line.dataset.name = item.name;
        el.append(line);
        continue;
      }
      const row = document.createElement('div');
      row.className = 'item';
      row.setAttribute('role', 'menuitem');
      row.id = `menu-${item.name}`;
      row.dataset.name = item.name;
      if (item.icon) {
        const img = document.createElement('img');
        img.src = KalorixPage.fileUrl(`icons/${item.icon}.png`);
        img.alt = '';
        row.append(img);
      }
      row.append(document.createTextNode(item.caption));
      if (item.items.length) {
        row.classList.add('sub');
        row.setAttribute('aria-haspopup', 'menu');
        row.kalorixSubmenu = buildMenu(item);
      }
      row.kalorixCommand = item.cmd;
      row.addEventListener('pointerenter', (e) => {
        if (headingForSubmenu(el, row, e))
          aimAt(el, row);
        else
          activate(el, row, true);
      });
      row.addEventListener('pointerup', (e) => {
        if (e.button === 0 || e.button === 2)
          choose(row);
      });
      row.addEventListener('pointerdown', (e) => {
        e.preventDefault();
        if (row.kalorixSubmenu)
          openSubmenu(el, row, false);
      });
      el.kalorixItems.push(row);
      el.append(row);
    }
    el.addEventListener('pointermove', (e) => {
      if (aim.row && aim.row.parentElement === el && !headingForSubmenu(el, aim.row, e))
        activate(el, aim.row, true); // it stopped heading there
      aim.x = e.clientX;
      aim.y = e.clientY;
    });
    el.addEventListener('pointerleave', () => {
      // Leaving a menu keeps only the item whose submenu is open lit.
      const active = el.querySelector('.item.active');
      if (active && !(active.kalorixSubmenu && openMenus.includes(active.kalorixSubmenu)))
        active.classList.remove('active');
    });
    el.addEventListener('contextmenu', (e) => e.preventDefault());
    menuElements.set(desc.name, el);
    return el;
  }

  let submenuTimer = 0;

  // A submenu stays open while the pointer heads for it across the rows
  // below or above its item, as desktop menus keep it: a row crossed on the
  // way is lit only when the pointer turns away or rests there a moment.
  const AIM_GRACE = 300;
  const aim = { x: NaN, y: NaN, row: null, timer: 0 };

  function headingForSubmenu(menu, row, e) {
    const sub = openMenus[openMenus.indexOf(menu) + 1];
    if (!sub || row.kalorixSubmenu === sub)
      return false;
    const r = sub.getBoundingClientRect();
    const dx = e.clientX - aim.x, dy = e.clientY - aim.y;
    if (!(dx > 0))
      return false;
    // Where the line of the last move meets the submenu's near edge.
    const y = e.clientY + dy * (r.left - e.clientX) / dx;
    return y >= r.top && y <= r.bottom;
  }

  function aimAt(menu, row) {
    clearTimeout(aim.timer);
    aim.row = row;
    aim.timer = setTimeout(() => {
      if (aim.row === row && row.matches(':hover'))
        activate(menu, row, true);
    }, AIM_GRACE);
  }

  function activate(menu, row, byPointer) {
    clearTimeout(aim.timer);
    aim.row = null;
    for (const r of menu.kalorixItems)
      r.classList.toggle('active', r === row);
    menu.setAttribute('aria-activedescendant', row.id);
    clearTimeout(submenuTimer);
    // A deeper menu of another item closes; this item's opens after a moment.
    const depth = openMenus.indexOf(menu);
    if (depth >= 0 && openMenus.length > depth + 1 && openMenus[depth + 1] !== row.kalorixSubmenu)
      closeMenusFrom(depth + 1);
    if (row.kalorixSubmenu && byPointer)
      submenuTimer = setTimeout(() => openSubmenu(menu, row, false), 225);
  }

  function openSubmenu(menu, row, selectFirst) {
    const sub = row.kalorixSubmenu;
    if (!sub || openMenus.includes(sub))
      return;
    const depth = openMenus.indexOf(menu);
    closeMenusFrom(depth + 1);
    // Beside the parent menu, its first item level with the parent item.
    const left = menu.offsetLeft + menu.offsetWidth;
    const top = menu.offsetTop + row.offsetTop - 2;
    showMenu(sub, left, top);
    if (selectFirst && sub.kalorixItems.length)
      activate(sub, sub.kalorixItems[0], false);
    if (selectFirst)
      sub.focus({ preventScroll: true });
  }

  function showMenu(el, left, top) {
    for (const r of el.kalorixItems)
      r.classList.remove('active');
    el.removeAttribute('aria-activedescendant');
    el.style.left = `${left}px`;
    el.style.top = `${top}px`;
    $('app').append(el);
    // As wide as its text on whole pixels, so that its edges are the screen's.
    el.style.width = '';
    el.style.width = `${Math.ceil(el.getBoundingClientRect().width / view.unit - 0.01)}px`;
    openMenus.push(el);
  }

  // Where the focus was before the menu opened.
  let returnTo = null;

  function closeMenusFrom(depth) {
    const hadFocus = openMenus.includes(document.activeElement);
    while (openMenus.length > depth)
      openMenus.pop().remove();
    if (hadFocus && openMenus.length)
      openMenus[openMenus.length - 1].focus({ preventScroll: true });
    else if (hadFocus && returnTo && returnTo.isConnected)
      returnTo.focus({ preventScroll: true });
    if (!openMenus.length) {
      returnTo = null;
      clearTimeout(submenuTimer);
      clearTimeout(aim.timer);
      aim.row = null;
      const catcher = $('menu-catcher');
      if (catcher)
        catcher.remove();
    }
  }

  function closeMenus() {
    closeMenusFrom(0);
  }

  function choose(row) {
    if (row.kalorixSubmenu) {
      openSubmenu(row.parentElement, row, false);
      return;
    }
    closeMenus();
    if (row.kalorixRun)
      row.kalorixRun(); // one of the page's own commands
    else if (row.kalorixCommand >= 0)
      mod._kalorix_command(row.kalorixCommand);
  }

  // A menu opened by a key starts on its first command, as a menu bar's does.
  let keyed = false;
  function byKeys(run) {
    keyed = true;
    try {
      run();
    } finally {
      keyed = false;
    }
  }

  // The menu opens with its top-left corner at this point of the window.
  K.popupMenu = (name, x, y) => {
    const el = menuElements.get(name);
    if (!el)
      return;
    closeMenus();
    hideHint();
    returnTo = document.activeElement;
    // A press anywhere else closes the menu and goes no further.
    const catcher = document.createElement('div');
    catcher.id = 'menu-catcher';
    catcher.addEventListener('pointerdown', (e) => {
      e.preventDefault();
      closeMenus();
    });
    catcher.addEventListener('contextmenu', (e) => e.preventDefault());
    $('app').append(catcher); // under the menus, which lie in the window
    showMenu(el, x, y);
    if (keyed && el.kalorixItems.length)
      activate(el, el.kalorixItems[0], false);
    el.focus({ preventScroll: true });
  };

  // A key while a menu is open; true when it chose a command.
  function menuKey(e) {
    const menu = openMenus[openMenus.length - 1];
    const items = menu.kalorixItems;
    const index = items.findIndex((r) => r.classList.contains('active'));
    // Tab stays in the menu, as in the desktop's.
    const key = e.key === 'Tab' ? (e.shiftKey ? 'ArrowUp' : 'ArrowDown') : e.key;
    if (e.ctrlKey || e.altKey || e.metaKey)
      return false;
    let chosen = false;
    switch (key) {
    case 'ArrowDown':
      activate(menu, items[(index + 1) % items.length], false);
      break;
    case 'ArrowUp':
      activate(menu, items[(index - 1 + items.length) % items.length], false);
      break;
    case 'ArrowRight':
      if (index >= 0 && items[index].kalorixSubmenu)
        openSubmenu(menu, items[index], true);
      break;
    case 'ArrowLeft':
    case 'Escape':
      if (key === 'ArrowLeft' && openMenus.length === 1)
        break;
      closeMenusFrom(openMenus.length - 1);
      break;
    case 'Enter':
    case ' ':
      if (index < 0)
        break;
      if (items[index].kalorixSubmenu) {
        openSubmenu(menu, items[index], true);
      } else {
        choose(items[index]);
        chosen = true;
      }
      break;
    default:
      return false;
    }
    e.preventDefault();
    return chosen;
  }

  return { buildMenu, menuElements, openMenus, closeMenus, menuKey, byKeys };
})();
