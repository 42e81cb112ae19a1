<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>BackupRestoreWords</name>
    <message numerus="yes">
        <source>%1: %n field(s) would change</source>
        <translation>
            <numerusform>%1: %n field would change</numerusform>
            <numerusform>%1: %n fields would change</numerusform>
        </translation>
    </message>
</context>
</TS>
