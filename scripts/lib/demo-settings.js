// Sets in the program's settings file what its automatic sign-in needs, and nothing else:
//
//   node scripts/lib/demo-settings.js SETTINGS_FILE LOGIN_ID   sign in as LOGIN_ID by itself
//   node scripts/lib/demo-settings.js SETTINGS_FILE --login-window   start at the login window
//   node scripts/lib/demo-settings.js SETTINGS_FILE --signs-in-as    prints the login ID the
//                                                  program signs in with by itself, if any
//   node scripts/lib/demo-settings.js SETTINGS_FILE --style NAME     the style set ("default"
//                                                  or "dark") the windows are drawn in
//
// The file is read as the program writes it (a byte-order mark first, UTF-8 or UTF-16); every
// other setting (the style set, devices, windows) stays as it was. The password digest is
// never kept. A file that is no JSON object is left untouched: the program keeps such a file
// aside itself and starts at the login window. The file is replaced atomically.
'use strict';

const fs = require('fs');

function decode(bytes) {
    if (bytes.length >= 3 && bytes[0] === 0xef && bytes[1] === 0xbb && bytes[2] === 0xbf)
        return bytes.subarray(3).toString('utf8');
    if (bytes.length >= 2 && bytes[0] === 0xff && bytes[1] === 0xfe)
        return bytes.subarray(2).toString('utf16le');
    if (bytes.length >= 2 && bytes[0] === 0xfe && bytes[1] === 0xff) {
        const swapped = Buffer.from(bytes.subarray(2));
        swapped.swap16();
        return swapped.toString('utf16le');
    }
    return bytes.toString('utf8');
}

function main() {
    const [file, choice, value] = process.argv.slice(2);
    if (!file || !choice || (choice === '--style' && !['default', 'dark'].includes(value))) {
        process.stderr.write('usage: demo-settings.js SETTINGS_FILE (LOGIN_ID | --login-window | --signs-in-as | --style default|dark)\n');
        return 2;
    }
    if (choice === '--signs-in-as') {
        if (!fs.existsSync(file)) return 0;
        let parsed;
        try {
            parsed = JSON.parse(decode(fs.readFileSync(file)));
        } catch (error) {
            return 0;
        }
        const user = parsed && typeof parsed === 'object' ? parsed.user : undefined;
        if (user && typeof user === 'object' && user['auto-login'] === true
            && typeof user['user-id'] === 'string' && user['user-id'] !== '') {
            process.stdout.write(user['user-id']);
        }
        return 0;
    }
    let settings = {};
    let mode = 0o600;
    if (fs.existsSync(file)) {
        mode = fs.statSync(file).mode & 0o777;
        let parsed;
        try {
            parsed = JSON.parse(decode(fs.readFileSync(file)));
        } catch (error) {
            parsed = undefined;
        }
        if (parsed === null || typeof parsed !== 'object' || Array.isArray(parsed)) {
            process.stderr.write(`${file} is no settings file the program reads; left as it is\n`);
            return 1;
        }
        settings = parsed;
    }
    const section = (name) => {
        if (settings[name] === null || typeof settings[name] !== 'object' || Array.isArray(settings[name]))
            settings[name] = {};
        return settings[name];
    };
    if (choice === '--style') {
        section('general').styleName = value;
    } else if (choice === '--login-window') {
        if (!fs.existsSync(file) || section('user')['auto-login'] !== true)
            return 0;
        settings.user['auto-login'] = false;
    } else {
        Object.assign(section('user'), {
            'account-created': true,
            'auto-login': true,
            'user-id': choice,
        });
    }
    if (settings.user !== null && typeof settings.user === 'object')
        delete settings.user['user-password'];

    // As the program writes it: a byte-order mark, then the document indented by four.
    const text = '\ufeff' + JSON.stringify(settings, null, 4);
    const temporary = `${file}.demo-${process.pid}`;
    fs.writeFileSync(temporary, text, { encoding: 'utf8', mode });
    fs.renameSync(temporary, file);
    return 0;
}

process.exitCode = main();
