// The report page's script: draws the group address tree range by range as
// ranges open, searches addresses, devices and objects, switches the
// address form and follows links into closed ranges. Every text of the
// project reaches the page through textContent, never as markup.
(function () {
  'use strict';

  var data = JSON.parse(document.getElementById('report-data').textContent);
  var SEARCH_LIMIT = 200;

  var FORMS = {
    'three-level': function (v) { return ((v >> 11) & 15) + '/' + ((v >> 8) & 7) + '/' + (v & 255); },
    'two-level': function (v) { return ((v >> 11) & 15) + '/' + (v & 2047); },
    'free': function (v) { return String(v); }
  };
  var formName = FORMS[data.form] ? data.form : 'three-level';
  var addressText = FORMS[formName];

  var tree = document.getElementById('tree');
  var addressResults = document.getElementById('address-results');
  var objectResults = document.getElementById('object-results');
  var searchBox = document.getElementById('search');
  var searchStatus = document.getElementById('search-status');

  function el(tag, className, text) {
    var e = document.createElement(tag);
    if (className) e.className = className;
    if (text !== undefined) e.textContent = text;
    return e;
  }

  function link(href, text, className) {
    var a = el('a', className, text);
    a.href = href;
    return a;
  }

  function addressNode(value, subGroupId) {
    return subGroupId ? link('#a' + subGroupId, addressText(value), 'ga') : el('span', 'ga', addressText(value));
  }

  // The value of an address as a form writes it (the page writes only valid ones).
  function addressValue(text, form) {
    var parts = text.split('/').map(Number);
    if (form === 'three-level') return (parts[0] << 11) | (parts[1] << 8) | parts[2];
    if (form === 'two-level') return (parts[0] << 11) | parts[1];
    return parts[0];
  }

  // ---- the tree: [id, number, name, middles]; middle [id, number, name, addresses];
  // address [sub group id, value, name, value type, description, users]; user [device, object, sending]

  function mainValue(main) { return (main[1] & 15) << 11; }
  function middleValue(main, middle) { return mainValue(main) | ((middle[1] & 7) << 8); }

  // "1" and "1/2" in the three-level form; a main group is "1" in the
  // two-level form too; otherwise the span of values.
  function rangeText(main, middle) {
    if (formName === 'three-level')
      return middle ? (main[1] + '/' + middle[1]) : String(main[1]);
    if (formName === 'two-level' && !middle)
      return String(main[1]);
    var first = middle ? middleValue(main, middle) : mainValue(main);
    var last = first + (middle ? 255 : 2047);
    return addressText(first) + '\u2013' + addressText(last);
  }

  function rangeNode(main, middle) {
    var span = el('span', 'range', rangeText(main, middle));
    span.rangeOf = [main, middle];
    return span;
  }

  function countText(n) { return n === 1 ? '1 address' : n + ' addresses'; }

  function userNode(user) {
    var device = data.devices[user[0]];
    var object = device[2][user[1]];
    var div = el('div', 'user');
    div.append(link('#d' + device[0], device[1]), ' \u00b7 object ',
               link('#o' + object[0], object[1] + ' ' + object[2]), ' ',
               el('span', user[2] ? 'flag send' : 'flag listen', user[2] ? 'sending' : 'listening'));
    return div;
  }

  function addressRow(address, withId) {
    var tr = el('tr', 'address');
    if (withId) tr.id = 'a' + address[0];
    var cell = el('td');
    cell.append(addressNode(address[1], withId ? 0 : address[0]));
    tr.append(cell, el('td', 'name', address[2]), el('td', 'type', address[3]), el('td', 'description', address[4]));
    var users = el('td', 'users');
    for (var u = 0; u < address[5].length; ++u) users.append(userNode(address[5][u]));
    if (!address[5].length) users.textContent = '-';
    tr.append(users);
    return tr;
  }

  function addressTable(addresses, withId) {
    var table = el('table', 'address-table');
    var head = el('tr');
    ['Address', 'Name', 'Value type', 'Description', 'Users'].forEach(function (t) { head.append(el('th', null, t)); });
    var thead = el('thead');
    thead.append(head);
    var body = el('tbody');
    for (var i = 0; i < addresses.length; ++i) body.append(addressRow(addresses[i], withId));
    table.append(thead, body);
    return table;
  }

  // A collapsible range whose content is made when it first opens.
  function rangeDetails(className, id, summaryParts, fill) {
    var details = el('details', className);
    details.id = id;
    var summary = el('summary');
    summary.append.apply(summary, summaryParts);
    details.append(summary);
    details.fill = function () {
      if (details.filled) return;
      details.filled = true;
      fill(details);
    };
    details.addEventListener('toggle', function () { if (details.open) details.fill(); });
    return details;
  }

  function middleDetails(main, middle) {
    return rangeDetails('middle', 'g' + middle[0],
      [rangeNode(main, middle), ' ', middle[2], ' ', el('span', 'count', '(' + countText(middle[3].length) + ')')],
      function (details) { details.append(addressTable(middle[3], true)); });
  }

  function mainDetails(main) {
    var n = 0;
    for (var g = 0; g < main[3].length; ++g) n += main[3][g][3].length;
    return rangeDetails('main', 'm' + main[0],
      [rangeNode(main, null), ' ', main[2], ' ', el('span', 'count', '(' + countText(n) + ')')],
      function (details) {
        for (var g = 0; g < main[3].length; ++g) details.append(middleDetails(main, main[3][g]));
      });
  }

  data.tree.forEach(function (main) { tree.append(mainDetails(main)); });

  function openDetails(details) {
    details.fill();
    details.open = true;
  }

  function setAllOpen(open) {
    var mains = tree.children;
    for (var m = 0; m < mains.length; ++m) {
      if (!open) { mains[m].open = false; continue; }
      openDetails(mains[m]);
      var middles = mains[m].querySelectorAll('details.middle');
      for (var g = 0; g < middles.length; ++g) openDetails(middles[g]);
    }
    if (!open) tree.querySelectorAll('details.middle').forEach(function (d) { d.open = false; });
  }

  document.getElementById('expand-all').addEventListener('click', function () { setAllOpen(true); });
  document.getElementById('collapse-all').addEventListener('click', function () { setAllOpen(false); });

  // ---- the check findings: [kind, [[element, text, target], ...], words], a kind's list made when it opens

  function findingItem(finding) {
    var li = el('li');
    li.append(finding[2] ? link('#' + finding[2], finding[0]) : el('span', null, finding[0]), ': ' + finding[1]);
    return li;
  }

  (function drawFindings() {
    var kinds = document.getElementById('finding-kinds');
    document.getElementById('finding-summary').textContent =
      data.findingCounts ? data.findingCounts + '.' : 'The check found nothing to report.';
    data.findings.forEach(function (kind) {
      var words = kind[2] ? kind[2].charAt(0).toUpperCase() + kind[2].slice(1) : kind[0];
      var details = rangeDetails('kind', 'k-' + kind[0], [words + ' ', el('span', 'count', '(' + kind[1].length + ')')],
        function (d) {
          var list = el('ul');
          for (var i = 0; i < kind[1].length; ++i) list.append(findingItem(kind[1][i]));
          d.append(list);
        });
      kinds.append(details);
    });
  })();

  // ---- the address form

  function redrawForm(previous) {
    addressText = FORMS[formName];
    document.querySelectorAll('.ga').forEach(function (node) {
      node.textContent = addressText(addressValue(node.textContent, previous));
    });
    document.querySelectorAll('.range').forEach(function (node) {
      node.textContent = rangeText(node.rangeOf[0], node.rangeOf[1]);
    });
  }

  var formChooser = document.getElementById('form');
  formChooser.value = formName;
  formChooser.addEventListener('change', function () {
    if (!FORMS[formChooser.value]) return;
    var previous = formName;
    formName = formChooser.value;
    redrawForm(previous);
  });

  // ---- where each element lives, for links into closed ranges and for the search

  var addressIndex = null; // [{address, main, middle, key}]
  var places = null;       // element id -> the ranges that hold it

  function buildIndex() {
    if (addressIndex) return;
    addressIndex = [];
    places = new Map();
    data.tree.forEach(function (main) {
      places.set('m' + main[0], [main]);
      main[3].forEach(function (middle) {
        places.set('g' + middle[0], [main, middle]);
        middle[3].forEach(function (address) {
          places.set('a' + address[0], [main, middle]);
          var v = address[1];
          addressIndex.push({ address: address, key: address[2].toLowerCase(),
                              forms: [FORMS['three-level'](v), FORMS['two-level'](v), String(v)] });
        });
      });
    });
  }

  function openPlace(id) {
    buildIndex();
    var place = places.get(id);
    if (!place) return;
    var main = document.getElementById('m' + place[0][0]);
    if (main) openDetails(main);
    if (place[1]) {
      var middle = document.getElementById('g' + place[1][0]);
      if (middle) openDetails(middle);
    }
  }

  var current = null;

  function reveal(id) {
    if (!id) return;
    if (searchBox.value) { searchBox.value = ''; search(); }
    var target = document.getElementById(id);
    if (!target || !target.checkVisibility || !target.checkVisibility()) {
      openPlace(id);
      target = document.getElementById(id);
    }
    if (!target) return;
    for (var up = target.parentElement; up; up = up.parentElement)
      if (up.tagName === 'DETAILS' && !up.open) openDetails(up);
    if (current) current.classList.remove('current');
    current = target;
    current.classList.add('current');
    target.scrollIntoView({ block: 'center' });
  }

  window.addEventListener('hashchange', function () { reveal(decodeURIComponent(location.hash.slice(1))); });
  // A second click on the same link changes no hash; follow it all the same.
  document.addEventListener('click', function (event) {
    var a = event.target.closest && event.target.closest('a[href^="#"]');
    if (a && a.getAttribute('href') === location.hash) reveal(location.hash.slice(1));
  });

  // ---- the search: addresses by name or any address form (from its start), devices by name or id,
  // objects by name or number

  function matchesAddress(entry, q) {
    if (entry.key.indexOf(q) >= 0) return true;
    for (var f = 0; f < 3; ++f) if (entry.forms[f].lastIndexOf(q, 0) === 0) return true;
    return false;
  }

  function moreNote(shown, total) {
    return total > shown ? el('p', 'more', 'The first ' + shown + ' of ' + total + ' are shown; type more to narrow.') : null;
  }

  function showAddresses(q) {
    var hits = [];
    var total = 0;
    for (var i = 0; i < addressIndex.length; ++i) {
      if (!matchesAddress(addressIndex[i], q)) continue;
      if (hits.length < SEARCH_LIMIT) hits.push(addressIndex[i].address);
      ++total;
    }
    addressResults.replaceChildren(el('h3', null, 'Addresses matching (' + total + ')'));
    if (hits.length) addressResults.append(addressTable(hits, false));
    var note = moreNote(hits.length, total);
    if (note) addressResults.append(note);
    return total;
  }

  function showDevicesAndObjects(q) {
    var devicesShown = 0;
    var objectHits = [];
    var objectTotal = 0;
    data.devices.forEach(function (device) {
      var deviceHit = device[1].toLowerCase().indexOf(q) >= 0 || String(device[0]) === q;
      var objectHit = false;
      device[2].forEach(function (object) {
        if (object[2].toLowerCase().indexOf(q) < 0 && String(object[1]) !== q) return;
        objectHit = true;
        if (objectHits.length < SEARCH_LIMIT) objectHits.push([device, object]);
        ++objectTotal;
      });
      var article = document.getElementById('d' + device[0]);
      if (article) article.hidden = !(deviceHit || objectHit);
      if (deviceHit || objectHit) ++devicesShown;
    });
    objectResults.replaceChildren(el('h3', null, 'Objects matching (' + objectTotal + ')'));
    if (objectHits.length) {
      var list = el('ul', 'object-hits');
      objectHits.forEach(function (hit) {
        var li = el('li');
        li.append(link('#o' + hit[1][0], hit[1][1] + ' ' + hit[1][2]), ' \u00b7 ', link('#d' + hit[0][0], hit[0][1]));
        list.append(li);
      });
      objectResults.append(list);
    }
    var note = moreNote(objectHits.length, objectTotal);
    if (note) objectResults.append(note);
    return [devicesShown, objectTotal];
  }

  function search() {
    var q = searchBox.value.trim().toLowerCase();
    var searching = q.length > 0;
    tree.hidden = searching;
    addressResults.hidden = !searching;
    objectResults.hidden = !searching;
    if (!searching) {
      data.devices.forEach(function (device) {
        var article = document.getElementById('d' + device[0]);
        if (article) article.hidden = false;
      });
      searchStatus.textContent = '';
      return;
    }
    buildIndex();
    var addresses = showAddresses(q);
    var found = showDevicesAndObjects(q);
    searchStatus.textContent = addresses + ' addresses, ' + found[0] + ' devices, ' + found[1] + ' objects';
  }

  var pending = 0;
  searchBox.addEventListener('input', function () {
    clearTimeout(pending);
    pending = setTimeout(search, 60);
  });
  searchBox.addEventListener('keydown', function (event) {
    if (event.key === 'Enter') { clearTimeout(pending); search(); }
  });

  // ---- printing: the whole tree, every range open, and no search in the way

  window.addEventListener('beforeprint', function () {
    if (searchBox.value) { searchBox.value = ''; search(); }
    setAllOpen(true);
  });

  // For tests and for people who want to know: what the script has done.
  window.varnokReport = { search: search, reveal: reveal, expandAll: function () { setAllOpen(true); },
                          readyTime: performance.now() };
  document.documentElement.setAttribute('data-ready', '1');
  if (location.hash) reveal(decodeURIComponent(location.hash.slice(1)));
})();
