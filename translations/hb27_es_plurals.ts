<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="es">
<context>
    <name>FindPanelWords</name>
    <message numerus="yes">
        <source>%n paneles encontrados.</source>
        <translation>
            <numerusform>%n panel encontrado.</numerusform>
            <numerusform>%n paneles encontrados.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> %1 de %n pruebas en %2.</source>
        <translation>
            <numerusform> %1 de %n prueba en %2.</numerusform>
            <numerusform> %1 de %n pruebas en %2.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>LoadConfigurationWords</name>
    <message numerus="yes">
        <source>%n campos distintos. Marque los bloques que quiera enviar y pulse «Enviar».</source>
        <translation>
            <numerusform>%n campo distinto. Marque los bloques que quiera enviar y pulse «Enviar».</numerusform>
            <numerusform>%n campos distintos. Marque los bloques que quiera enviar y pulse «Enviar».</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 de %n bloques enviados</source>
        <translation>
            <numerusform>%1 de %n bloque enviados</numerusform>
            <numerusform>%1 de %n bloques enviados</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Enviado: %1. Al releer, %n campos no coinciden con el archivo (en la tabla).%2</source>
        <translation>
            <numerusform>Enviado: %1. Al releer, %n campo no coincide con el archivo (en la tabla).%2</numerusform>
            <numerusform>Enviado: %1. Al releer, %n campos no coinciden con el archivo (en la tabla).%2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>… y %n más</source>
        <translation>
            <numerusform>… y %n más</numerusform>
            <numerusform>… y %n más</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>MonitorWords</name>
    <message numerus="yes">
        <source>%n tramas</source>
        <translation>
            <numerusform>%n trama</numerusform>
            <numerusform>%n tramas</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>, %n mostradas</source>
        <translation>
            <numerusform>, %n mostrada</numerusform>
            <numerusform>, %n mostradas</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> · en pausa: %n nuevas esperan</source>
        <translation>
            <numerusform> · en pausa: %n nueva espera</numerusform>
            <numerusform> · en pausa: %n nuevas esperan</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SaveConfigurationWords</name>
    <message numerus="yes">
        <source>%1 de %n bloques</source>
        <translation>
            <numerusform>%1 de %n bloque</numerusform>
            <numerusform>%1 de %n bloques</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>

¿Guardar de todos modos los %n bloques leídos? El archivo no tendrá los demás.</source>
        <translation>
            <numerusform>

¿Guardar de todos modos el bloque leído? El archivo no tendrá los demás.</numerusform>
            <numerusform>

¿Guardar de todos modos los %n bloques leídos? El archivo no tendrá los demás.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Configuración guardada en %1 (%2 de %n bloques).</source>
        <translation>
            <numerusform>Configuración guardada en %1 (%2 de %n bloque).</numerusform>
            <numerusform>Configuración guardada en %1 (%2 de %n bloques).</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SiteDialogWords</name>
    <message numerus="yes">
        <source>adelanta %n min</source>
        <translation>
            <numerusform>adelanta %n min</numerusform>
            <numerusform>adelanta %n min</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>atrasa %n min</source>
        <translation>
            <numerusform>atrasa %n min</numerusform>
            <numerusform>atrasa %n min</numerusform>
        </translation>
    </message>
</context>
</TS>
