#!/usr/bin/env python3
"""Writes the program's nine translation tables, our own translations of the shell's menu and dialog
texts, in the class library's translation-file format (UTF-8; "language:" and "countries:"
headers, "//" comments naming the part of the program, lines "original" = "translation"):

    python3 resources/tools/languages/make_language_tables.py
writes resources/data/008-languages/langtable_<language>.txt.

English needs no translation: its table holds only the header. The Hungarian table is shipped
although no language entry offers it.
"""

import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.normpath(os.path.join(HERE, "..", "..", "data", "008-languages"))

# The English texts, grouped by the part of the program that shows them. "\n" stands for a line feed.
GROUPS = [
    ("Menu bar", ["File", "Edit", "Objects", "Layers", "Styles", "Render", "Options", "Help"]),
    ("File menu", ["Load Image...", "Recent Images", "Save", "New Project", "Open Project"]),
    ("Edit menu", ["Undo", "Redo", "Undo history", "Copy", "Paste"]),
    ("Objects and layers menus", ["New Image", "Delete Object", "Duplicate Object", "Delete Layer", "Duplicate Layer"]),
    ("Render menu", ["Render Settings..."]),
    ("Options menu", ["Simple layout", "Classic layout", "Advanced layout", "Preferences..."]),
    ("Help menu", ["Check for updates", "About Quillmont", "Show data folder"]),
    ("Editor tabs", ["Compositing", "Style Editor", "Freehand Painting", "Batch Processing"]),
    ("Dialog buttons", ["OK", "Cancel", "Yes", "No"]),
    ("Language selection", ["Language has been changed. Please restart the application."]),
    ("Error report box", ["An error occurred\\nSeverity: #%d\\n", "Error:#"]),
]

KEYS = [k for _, keys in GROUPS for k in keys]

# language name, countries, translations in the order of KEYS
TABLES = {
    "english": ("English", "gb us", None),
    "french": ("French", "fr be ca ch lu", [
        "Fichier", "Édition", "Objets", "Calques", "Styles", "Rendu", "Options", "Aide",
        "Charger une image...", "Images récentes", "Enregistrer", "Nouveau projet", "Ouvrir un projet",
        "Annuler", "Rétablir", "Historique des annulations", "Copier", "Coller",
        "Nouvelle image", "Supprimer l'objet", "Dupliquer l'objet", "Supprimer le calque", "Dupliquer le calque",
        "Paramètres de rendu...",
        "Disposition simple", "Disposition classique", "Disposition avancée", "Préférences...",
        "Rechercher des mises à jour", "À propos de Quillmont", "Afficher le dossier de données",
        "Composition", "Éditeur de style", "Peinture à main levée", "Traitement par lots",
        "OK", "Annuler", "Oui", "Non",
        "La langue a été changée. Veuillez redémarrer l'application.",
        "Une erreur s'est produite\\nGravité : #%d\\n", "Erreur :#",
    ]),
    "german": ("German", "de at ch li lu", [
        "Datei", "Bearbeiten", "Objekte", "Ebenen", "Stile", "Rendern", "Optionen", "Hilfe",
        "Bild laden...", "Zuletzt verwendete Bilder", "Speichern", "Neues Projekt", "Projekt öffnen",
        "Rückgängig", "Wiederholen", "Rückgängig-Verlauf", "Kopieren", "Einfügen",
        "Neues Bild", "Objekt löschen", "Objekt duplizieren", "Ebene löschen", "Ebene duplizieren",
        "Render-Einstellungen...",
        "Einfache Ansicht", "Klassische Ansicht", "Erweiterte Ansicht", "Einstellungen...",
        "Nach Updates suchen", "Über Quillmont", "Datenordner anzeigen",
        "Komposition", "Stil-Editor", "Freihandmalen", "Stapelverarbeitung",
        "OK", "Abbrechen", "Ja", "Nein",
        "Die Sprache wurde geändert. Bitte starten Sie das Programm neu.",
        "Ein Fehler ist aufgetreten\\nSchweregrad: #%d\\n", "Fehler:#",
    ]),
    "hungarian": ("Hungarian", "hu", [
        "Fájl", "Szerkesztés", "Objektumok", "Rétegek", "Stílusok", "Renderelés", "Beállítások", "Súgó",
        "Kép betöltése...", "Legutóbbi képek", "Mentés", "Új projekt", "Projekt megnyitása",
        "Visszavonás", "Újra", "Visszavonási előzmények", "Másolás", "Beillesztés",
        "Új kép", "Objektum törlése", "Objektum megkettőzése", "Réteg törlése", "Réteg megkettőzése",
        "Renderelési beállítások...",
        "Egyszerű elrendezés", "Klasszikus elrendezés", "Haladó elrendezés", "Beállítások...",
        "Frissítések keresése", "A Quillmont névjegye", "Adatmappa megjelenítése",
        "Kompozíció", "Stílusszerkesztő", "Szabadkézi festés", "Kötegelt feldolgozás",
        "OK", "Mégse", "Igen", "Nem",
        "A nyelv megváltozott. Kérjük, indítsa újra az alkalmazást.",
        "Hiba történt\\nSúlyosság: #%d\\n", "Hiba:#",
    ]),
    "italian": ("Italian", "it ch sm", [
        "File", "Modifica", "Oggetti", "Livelli", "Stili", "Rendering", "Opzioni", "Aiuto",
        "Carica immagine...", "Immagini recenti", "Salva", "Nuovo progetto", "Apri progetto",
        "Annulla", "Ripeti", "Cronologia annullamenti", "Copia", "Incolla",
        "Nuova immagine", "Elimina oggetto", "Duplica oggetto", "Elimina livello", "Duplica livello",
        "Impostazioni di rendering...",
        "Layout semplice", "Layout classico", "Layout avanzato", "Preferenze...",
        "Cerca aggiornamenti", "Informazioni su Quillmont", "Mostra la cartella dei dati",
        "Composizione", "Editor di stili", "Pittura a mano libera", "Elaborazione in serie",
        "OK", "Annulla", "Sì", "No",
        "La lingua è stata cambiata. Riavviare l'applicazione.",
        "Si è verificato un errore\\nGravità: #%d\\n", "Errore:#",
    ]),
    "polish": ("Polish", "pl", [
        "Plik", "Edycja", "Obiekty", "Warstwy", "Style", "Renderowanie", "Opcje", "Pomoc",
        "Wczytaj obraz...", "Ostatnie obrazy", "Zapisz", "Nowy projekt", "Otwórz projekt",
        "Cofnij", "Ponów", "Historia cofania", "Kopiuj", "Wklej",
        "Nowy obraz", "Usuń obiekt", "Powiel obiekt", "Usuń warstwę", "Powiel warstwę",
        "Ustawienia renderowania...",
        "Układ prosty", "Układ klasyczny", "Układ zaawansowany", "Preferencje...",
        "Sprawdź aktualizacje", "O programie Quillmont", "Pokaż folder danych",
        "Kompozycja", "Edytor stylów", "Malowanie odręczne", "Przetwarzanie wsadowe",
        "OK", "Anuluj", "Tak", "Nie",
        "Język został zmieniony. Uruchom program ponownie.",
        "Wystąpił błąd\\nWaga: #%d\\n", "Błąd:#",
    ]),
    "portuguese": ("Portuguese", "pt br", [
        "Arquivo", "Editar", "Objetos", "Camadas", "Estilos", "Renderizar", "Opções", "Ajuda",
        "Carregar imagem...", "Imagens recentes", "Salvar", "Novo projeto", "Abrir projeto",
        "Desfazer", "Refazer", "Histórico de desfazer", "Copiar", "Colar",
        "Nova imagem", "Excluir objeto", "Duplicar objeto", "Excluir camada", "Duplicar camada",
        "Configurações de renderização...",
        "Layout simples", "Layout clássico", "Layout avançado", "Preferências...",
        "Procurar atualizações", "Sobre o Quillmont", "Mostrar a pasta de dados",
        "Composição", "Editor de estilos", "Pintura à mão livre", "Processamento em lote",
        "OK", "Cancelar", "Sim", "Não",
        "O idioma foi alterado. Reinicie o aplicativo.",
        "Ocorreu um erro\\nGravidade: #%d\\n", "Erro:#",
    ]),
    "russian": ("Russian", "ru", [
        "Файл", "Правка", "Объекты", "Слои", "Стили", "Рендеринг", "Параметры", "Справка",
        "Загрузить изображение...", "Недавние изображения", "Сохранить", "Новый проект", "Открыть проект",
        "Отменить", "Повторить", "История отмен", "Копировать", "Вставить",
        "Новое изображение", "Удалить объект", "Дублировать объект", "Удалить слой", "Дублировать слой",
        "Настройки рендеринга...",
        "Простой вид", "Классический вид", "Расширенный вид", "Настройки...",
        "Проверить обновления", "О программе Quillmont", "Показать папку данных",
        "Композиция", "Редактор стилей", "Рисование от руки", "Пакетная обработка",
        "OK", "Отмена", "Да", "Нет",
        "Язык изменён. Перезапустите приложение.",
        "Произошла ошибка\\nСерьёзность: #%d\\n", "Ошибка:#",
    ]),
    "spanish": ("Spanish", "es mx ar co cl", [
        "Archivo", "Edición", "Objetos", "Capas", "Estilos", "Renderizar", "Opciones", "Ayuda",
        "Cargar imagen...", "Imágenes recientes", "Guardar", "Nuevo proyecto", "Abrir proyecto",
        "Deshacer", "Rehacer", "Historial de deshacer", "Copiar", "Pegar",
        "Nueva imagen", "Eliminar objeto", "Duplicar objeto", "Eliminar capa", "Duplicar capa",
        "Ajustes de renderizado...",
        "Diseño simple", "Diseño clásico", "Diseño avanzado", "Preferencias...",
        "Buscar actualizaciones", "Acerca de Quillmont", "Mostrar la carpeta de datos",
        "Composición", "Editor de estilos", "Pintura a mano alzada", "Procesamiento por lotes",
        "Aceptar", "Cancelar", "Sí", "No",
        "Se ha cambiado el idioma. Reinicie la aplicación.",
        "Se produjo un error\\nGravedad: #%d\\n", "Error:#",
    ]),
}


def write_table(name, language, countries, translations):
    lines = ["language: " + language, "countries: " + countries]
    if translations is not None:
        assert len(translations) == len(KEYS), name
        index = 0
        for group, keys in GROUPS:
            lines.append("")
            lines.append("// " + group)
            for key in keys:
                lines.append('"%s" = "%s"' % (key, translations[index]))
                index += 1
    with open(os.path.join(OUT, "langtable_%s.txt" % name), "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, (language, countries, translations) in TABLES.items():
        write_table(name, language, countries, translations)


if __name__ == "__main__":
    main()
