'use strict';
// The sprite and picture folders in the browser's storage, shared by every tab of the page. Each
// tab writes only the files it changed and removes only the files it removed, and only while
// storage still holds the version it knew: a file another tab added or changed stays. A tab that
// wrote tells the others, which then read what changed into their own folders.
//
// Each folder is the IndexedDB database of its path, one record a file keyed by its path:
// {timestamp: Date, mode, contents}, as earlier versions of the page stored them.

class FolderStorage {
  static #kVersion = 21;
  static #kStore = 'FILE_DATA';
  static #kChannel = 'sprcut-folders';

  #databases;  // folder -> IDBDatabase
  // For each file this tab has in step with storage: the time storage gives it and the node that
  // holds it here. A file whose node or time differs has been changed in this tab since.
  #known = new Map();
  #channel = new BroadcastChannel(FolderStorage.#kChannel);

  constructor(databases) {
    this.#databases = databases;
  }

  // Opens the folders' databases; rejects where the browser keeps no files.
  static async open(folders) {
    const opened = await Promise.all(folders.map(folder => FolderStorage.#openDatabase(folder)));
    return new FolderStorage(new Map(folders.map((folder, i) => [folder, opened[i]])));
  }

  static #openDatabase(name) {
    return new Promise((resolve, reject) => {
      const request = indexedDB.open(name, FolderStorage.#kVersion);
      request.onupgradeneeded = () => {
        const store = request.result.objectStoreNames.contains(FolderStorage.#kStore) ?
            request.transaction.objectStore(FolderStorage.#kStore) :
            request.result.createObjectStore(FolderStorage.#kStore);
        if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp');
      };
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
  }

  // Calls `changed` whenever another tab has written to storage.
  onOtherTabWrote(changed) {
    this.#channel.onmessage = changed;
  }

  // The files of a folder here, by path.
  static #localFiles(folder) {
    const files = new Map();
    for (const name of FS.readdir(folder)) {
      const path = `${folder}/${name}`;
      const stat = FS.stat(path);
      if (FS.isFile(stat.mode)) files.set(path, stat);
    }
    return files;
  }

  #changedHere(path, stat) {
    const known = this.#known.get(path);
    return !known || known.ino !== stat.ino || known.time !== +stat.mtime;
  }

  #remember(path, time) {
    this.#known.set(path, {time, ino: FS.stat(path).ino});
  }

  #knownIn(folder) {
    return [...this.#known.keys()].filter(path => path.startsWith(`${folder}/`));
  }

  // What this tab changed since storage and it were last in step: files to store (with their
  // state here) and files removed here.
  #changes(folder) {
    const files = FolderStorage.#localFiles(folder);
    const stores = [...files].filter(([path, stat]) => this.#changedHere(path, stat));
    const removals = this.#knownIn(folder).filter(path => !files.has(path));
    return {stores, removals};
  }

  hasChanges() {
    return [...this.#databases.keys()].some(folder => {
      const {stores, removals} = this.#changes(folder);
      return stores.length > 0 || removals.length > 0;
    });
  }

  // Writes what this tab changed. On a failure nothing counts as written, so that the next
  // write tries it again.
  async write() {
    let wrote = false;
    try {
      for (const [folder, database] of this.#databases) {
        wrote = (await this.#writeFolder(folder, database)) || wrote;
      }
    } finally {
      if (wrote) this.#channel.postMessage('wrote');
    }
  }

  // Resolves to whether there was anything to write.
  async #writeFolder(folder, database) {
    const {stores, removals} = this.#changes(folder);
    if (stores.length === 0 && removals.length === 0) return false;
    const records = stores.map(([path, stat]) => [path, {
                                 timestamp: stat.mtime,
                                 mode: stat.mode,
                                 contents: FS.readFile(path),
                               }]);
    const removed = removals.map(path => [path, this.#known.get(path).time]);
    const before = new Map([...records, ...removed].map(([path]) => [path, this.#known.get(path)]));
    for (const [path, record] of records) this.#remember(path, +record.timestamp);
    for (const path of removals) this.#known.delete(path);
    try {
      await FolderStorage.#transaction(database, 'readwrite', store => {
        for (const [path, record] of records) store.put(record, path);
        for (const [path, time] of removed) {
          const stored = store.get(path);
          stored.onsuccess = () => {
            if (stored.result?.timestamp.getTime() === time) store.delete(path);
          };
        }
      });
    } catch (error) {
      for (const [path, known] of before) {
        if (known)
          this.#known.set(path, known);
        else
          this.#known.delete(path);
      }
      throw error;
    }
    return true;
  }

  // Brings what other tabs wrote into the folders here, except where this tab changed the same
  // file since (its own version is written next). Resolves to whether a file here changed.
  async read() {
    let changed = false;
    for (const [folder, database] of this.#databases) {
      let paths, records;
      await FolderStorage.#transaction(database, 'readonly', store => {
        store.getAllKeys().onsuccess = event => (paths = event.target.result);
        store.getAll().onsuccess = event => (records = event.target.result);
      });
      const files = FolderStorage.#localFiles(folder);
      const stored = new Set();
      paths.forEach((path, i) => {
        const record = records[i];
        if (!path.startsWith(`${folder}/`) || !record.contents || !FS.isFile(record.mode)) return;
        stored.add(path);
        const time = record.timestamp.getTime();
        if (this.#known.get(path)?.time === time) return;
        if (files.has(path) && this.#changedHere(path, files.get(path))) return;
        FS.writeFile(path, record.contents);
        FS.utime(path, time, time);
        this.#remember(path, time);
        changed = true;
      });
      for (const path of this.#knownIn(folder)) {
        if (stored.has(path)) continue;
        if (files.has(path) && !this.#changedHere(path, files.get(path))) {
          FS.unlink(path);
          changed = true;
        }
        this.#known.delete(path);
      }
    }
    return changed;
  }

  // Runs `requests` on the folder's store; resolves when the transaction is complete.
  static #transaction(database, mode, requests) {
    return new Promise((resolve, reject) => {
      const transaction = database.transaction([FolderStorage.#kStore], mode);
      transaction.oncomplete = () => resolve();
      transaction.onerror = () => reject(transaction.error);
      transaction.onabort = () => reject(transaction.error ?? new Error('storage refused'));
      try {
        requests(transaction.objectStore(FolderStorage.#kStore));
      } catch (error) {
        transaction.abort();
        reject(error);
      }
    });
  }
}
