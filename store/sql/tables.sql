/* Tables of the finance database (those of the bank are in bank.sql).
   Dialect 1: DATE holds a date and a time of day.
   Money columns are DOUBLE PRECISION amounts with three decimals. */


/* Customers, sales representatives and suppliers */

CREATE TABLE CLIENT (
    CLIENT            INTEGER NOT NULL,
    IDENTITE          CHAR(40),
    ADRESSE           CHAR(50),
    TELEPHONE         CHAR(20),
    TELEFAX           CHAR(20),
    CONTACTER         CHAR(30),
    ACTIVITE          CHAR(15),
    REPORT            DOUBLE PRECISION,
    REPRESENTANT      CHAR(10),
    NOMREPRESENTANT   VARCHAR(40),
    REGLEMENT         DOUBLE PRECISION,
    REGSOLDEINITIAL   DOUBLE PRECISION,
    DATEREPORT        DATE,
    CLIENT1           VARCHAR(15),
    DELAIPAIEMENT     INTEGER,
    CONSTRAINT PK_CLIENT PRIMARY KEY (CLIENT)
);

CREATE TABLE REPRESENTANT (
    CODE              CHAR(10) NOT NULL,
    NOMPRENOM         VARCHAR(40),
    CIN               CHAR(8),
    TELEPHONE         VARCHAR(20),
    CONSTRAINT PK_REPRESENTANT PRIMARY KEY (CODE)
);

CREATE TABLE FOURNIS (
    FOURNIS           INTEGER NOT NULL,
    IDENTITE          CHAR(40),
    ADRESSE           CHAR(50),
    TELEPHONE         CHAR(20),
    TELFAX            CHAR(20),
    CONTACTER         CHAR(30),
    FONCTION          CHAR(15),
    REPORT            DOUBLE PRECISION,
    REGLEMENT         DOUBLE PRECISION,
    DATEREPORT        DATE,
    REGSOLDEINITIAL   DOUBLE PRECISION,
    DELAIPAIEMENT     INTEGER,
    CONSTRAINT PK_FOURNIS PRIMARY KEY (FOURNIS)
);


/* Customer and supplier invoices and credit notes */

CREATE TABLE CLIFACTURE (
    NFACTURE          INTEGER NOT NULL,
    CLIENT            INTEGER,
    DATELE            DATE,
    TOTAL             DOUBLE PRECISION,
    IDENTITE          CHAR(40),
    ADRESSE           CHAR(50),
    REGLE             DOUBLE PRECISION,
    IMPUTATION        CHAR(3),
    REPRESENTANT      CHAR(10),
    NOMREPRESENTANT   CHAR(40),
    REFERENCE         VARCHAR(15),
    CLIENT1           VARCHAR(15),
    CONSTRAINT PK_CLIFACTURE PRIMARY KEY (NFACTURE)
);

CREATE TABLE FRSFACTURE (
    NFACTURE          INTEGER NOT NULL,
    FOURNIS           INTEGER,
    DATELE            DATE,
    TOTAL             DOUBLE PRECISION,
    IDENTITE          CHAR(30),
    ADRESSE           CHAR(50),
    REGLE             DOUBLE PRECISION,
    IMPUTATION        CHAR(3),
    REFERENCE         VARCHAR(15),
    TYPEDEPENSE       CHAR(30),
    CONSTRAINT PK_FRSFACTURE PRIMARY KEY (NFACTURE)
);

CREATE TABLE CLIAVOIR (
    NAVOIR            INTEGER NOT NULL,
    DATELE            DATE,
    CLIENT            INTEGER,
    IDENTITE          CHAR(50),
    REPRESENTANT      CHAR(10),
    NOMREPRESENTANT   CHAR(40),
    TOTAL             DOUBLE PRECISION,
    REFERENCECOM      VARCHAR(15),
    NUMREGLEMENT      INTEGER,
    CONSTRAINT PK_CLIAVOIR PRIMARY KEY (NAVOIR)
);

CREATE TABLE FRSAVOIR (
    NUMERO            INTEGER NOT NULL,
    REFERENCE         VARCHAR(15),
    DATELE            DATE,
    FOURNIS           INTEGER,
    IDENTITE          CHAR(50),
    ADRESSE           CHAR(50),
    TOTAL             DOUBLE PRECISION,
    CONSTRAINT PK_FRSAVOIR PRIMARY KEY (NUMERO)
);


/* Customer payments: header, instrument lines, allocation to invoices
   and settlement of unpaid instruments */

CREATE TABLE CLIENTREG (
    NREGLEMENT        INTEGER NOT NULL,
    DATELE            DATE,
    TOTALREG          DOUBLE PRECISION,
    TOTALREMISE       DOUBLE PRECISION,
    CLIENT            INTEGER,
    IDENTITE          CHAR(40),
    ADRESSE           CHAR(50),
    REPORT            DOUBLE PRECISION,
    MTREGSOLDE        DOUBLE PRECISION,
    ENCOURS           DOUBLE PRECISION,
    SOLDE             DOUBLE PRECISION,
    ECHEANCE          DOUBLE PRECISION,
    IMPUTATION        DOUBLE PRECISION,
    SOLDEINITIAL      CHAR(1),
    REPRESENTANT      CHAR(10),
    NOMREPRESENTANT   CHAR(40),
    CONSTRAINT PK_CLIENTREG PRIMARY KEY (NREGLEMENT)
);

/* DATEVERSEMENT and DATEDENOUEMENT of a cheque or bill line are kept by the write rules
   from the deposit that holds it: the deposit's date (it leaves the portfolio) and the
   earlier of its value date and its unpaid notice or return date (it leaves the bank).
   POINTAGE_REMISE is no longer written nor read: the deposit pick lists keep their marks
   to themselves, so that a clerk's tick is never another workstation's. */

CREATE TABLE CLIENTREGDETAIL (
    NREGLEMENT        INTEGER NOT NULL,
    LG                INTEGER NOT NULL,
    PIECE             VARCHAR(40),
    NATURE            CHAR(30),
    MOTANT            DOUBLE PRECISION,
    REMISE            DOUBLE PRECISION,
    ECHEANCE          DATE,
    DTVIREMENT        DATE,
    COMPTE            CHAR(6),
    POINTAGE_REMISE   VARCHAR(1),
    ETATPIECE         VARCHAR(15),
    NUMEROPIECE       VARCHAR(20),
    TITULAIRECHEQUE   CHAR(30),
    RIBTIRE           CHAR(20),
    BANQUE            CHAR(30),
    LIBELLECOMPTE     VARCHAR(30),
    NUMEROCOMPTE      VARCHAR(30),
    DATEREGIMPAYE     DATE,
    DATEAVOIR         DATE,
    NUMEROAVOIR       VARCHAR(15),
    DATEVERSEMENT     DATE,
    DATEDENOUEMENT    DATE,
    CONSTRAINT PK_CLIENTREGDETAIL PRIMARY KEY (NREGLEMENT, LG)
);

CREATE TABLE CLIENTREGFACT (
    NREGLEMENT        INTEGER NOT NULL,
    NFACTURE          INTEGER NOT NULL,
    DATELE            DATE,
    IMPUTATION        DOUBLE PRECISION,
    MONTANTFACTURE    DOUBLE PRECISION,
    MONTANTREGLE      DOUBLE PRECISION,
    CONSTRAINT PK_CLIENTREGFACT PRIMARY KEY (NREGLEMENT, NFACTURE)
);

CREATE TABLE CLIENTREGIMPAYE (
    NREGLEMENT        INTEGER NOT NULL,
    LG                INTEGER NOT NULL,
    NREGLEMENTENCOURS INTEGER NOT NULL,
    MONTANT           DOUBLE PRECISION,
    CONSTRAINT PK_CLIENTREGIMPAYE PRIMARY KEY (NREGLEMENT, LG, NREGLEMENTENCOURS)
);


/* Supplier payments: header, instrument lines and allocation to invoices */

CREATE TABLE FRSREG (
    NREGLEMENT        INTEGER NOT NULL,
    DATELE            DATE,
    TOTALREG          DOUBLE PRECISION,
    TOTALREMISE       DOUBLE PRECISION,
    FOURNIS           INTEGER,
    IDENTITE          CHAR(30),
    ADRESSE           CHAR(50),
    REPORT            DOUBLE PRECISION,
    MTREGSOLDE        DOUBLE PRECISION,
    ENCOURS           DOUBLE PRECISION,
    SOLDE             DOUBLE PRECISION,
    ECHEANCE          DOUBLE PRECISION,
    IMPUTATION        DOUBLE PRECISION,
    SOLDEINITIAL      CHAR(1),
    CONSTRAINT PK_FRSREG PRIMARY KEY (NREGLEMENT)
);

CREATE TABLE FRSREGDETAIL (
    NREGLEMENT        INTEGER NOT NULL,
    LG                INTEGER NOT NULL,
    PIECE             VARCHAR(40),
    NATURE            CHAR(30),
    MONTANT           DOUBLE PRECISION,
    REMISE            DOUBLE PRECISION,
    ECHEANCE          DATE,
    COMPTE            CHAR(6),
    DTVIREMENT        DATE,
    LIBELLECOMPTE     VARCHAR(30),
    NUMEROCOMPTE      VARCHAR(30),
    DATEREGIMPAYE     DATE,
    NUMEROPIECE       CHAR(20),
    NUMEROAVOIR       VARCHAR(15),
    DATEAVOIR         DATE,
    DATEPREAVIS       DATE,
    DATEREGULARISATION DATE,
    DATEVALEUR        DATE,
    CONSTRAINT PK_FRSREGDETAIL PRIMARY KEY (NREGLEMENT, LG)
);

CREATE TABLE FRSREGFACT (
    NREGLEMENT        INTEGER NOT NULL,
    NFACTURE          INTEGER NOT NULL,
    DATELE            DATE,
    MONTANTFACTURE    DOUBLE PRECISION,
    IMPUTATION        DOUBLE PRECISION,
    MONTANTREGLE      DOUBLE PRECISION,
    CONSTRAINT PK_FRSREGFACT PRIMARY KEY (NREGLEMENT, NFACTURE)
);


/* Planned commitments */

CREATE TABLE ENGAGEMENTS (
    LG                INTEGER NOT NULL,
    DATELE            DATE,
    LIBELLE           VARCHAR(80),
    MONTANT           DOUBLE PRECISION,
    DATEENGAGEMENT    DATE,
    ETAT              VARCHAR(20),
    TYPEDEPENSE       CHAR(30),
    CHEQUEEFFET       CHAR(1),
    CONSTRAINT PK_ENGAGEMENTS PRIMARY KEY (LG)
);


/* The company record, users and their rights */

/* Settings of the whole company, by name; secrets are stored as hashes. */
CREATE TABLE PARAMETRE (
    CLE               VARCHAR(30) NOT NULL,
    VALEUR            VARCHAR(200),
    CONSTRAINT PK_PARAMETRE PRIMARY KEY (CLE)
);

CREATE TABLE SOCIETE (
    CODE_SOCIETE      CHAR(30) NOT NULL,
    RAISON_SOCIAL     CHAR(40),
    ADRESSE           CHAR(50),
    TELEPHONE         CHAR(20),
    FAXE              CHAR(20),
    ACTIVITE          CHAR(15),
    BANQUE            CHAR(30),
    TVA               CHAR(20),
    FORME_JURIDIQUE   CHAR(15),
    REGISTRE_COMMERCE CHAR(15),
    INTEGRATION       CHAR(1),
    CHEMINBASE        CHAR(50),
    INTEGRATIONACHAT  VARCHAR(1),
    DELAIPAIEMENT     INTEGER,
    CONSTRAINT PK_SOCIETE PRIMARY KEY (CODE_SOCIETE)
);

/* MOTPASSE holds a salted password hash. */
CREATE TABLE UTILISATEUR (
    MATRICULE         CHAR(2) NOT NULL,
    IDENTITE          CHAR(40),
    MOTPASSE          VARCHAR(128),
    CONSTRAINT PK_UTILISATEUR PRIMARY KEY (MATRICULE)
);

CREATE TABLE UTILISATEURAUTORISATION (
    MATRICULE         CHAR(10) NOT NULL,
    MENU              CHAR(40) NOT NULL,
    CONSTRAINT PK_UTILISATEURAUTORISATION PRIMARY KEY (MATRICULE, MENU)
);

/* Refused sign-ins: when, from which workstation, under which name typed. The password
   typed is never kept. LG comes from the generator, as workstations write at once. */
CREATE TABLE CONNEXION_ECHOUEE (
    LG                INTEGER NOT NULL,
    DATEECHEC         DATE NOT NULL,
    HEUREECHEC        VARCHAR(8) NOT NULL,
    POSTE             VARCHAR(64),
    IDENTITE          VARCHAR(64),
    CONSTRAINT PK_CONNEXION_ECHOUEE PRIMARY KEY (LG)
);

CREATE GENERATOR GEN_CONNEXION_ECHOUEE;

/* How the statement files of a bank are read, settled once for every workstation and
   account of that bank; SIGNATURE holds the captions that recognise its files. */
CREATE TABLE RELEVE_PROFIL (
    NOM               VARCHAR(40) NOT NULL,
    SIGNATURE         VARCHAR(1000),
    ENCODAGE          VARCHAR(20),
    LIGNE_TITRES      INTEGER,
    ORDRE_DATE        VARCHAR(3),
    COL_DATE          INTEGER,
    COL_LIBELLE       INTEGER,
    COL_MONTANT       INTEGER,
    COL_SENS          INTEGER,
    COL_DEBIT         INTEGER,
    COL_CREDIT        INTEGER,
    COL_VALEUR        INTEGER,
    COL_REFERENCE     INTEGER,
    CONSTRAINT PK_RELEVE_PROFIL PRIMARY KEY (NOM)
);


/* The journal of changes: one entry per row written in the finance tables, by the write
   rules of the database, in the transaction of the write. PERSONNE is the server's account
   on a server, the signed-in person in embedded use; POSTE the workstation. CHANGEMENTS
   holds each column that changed: its name, a blank, then its old and its new value, each
   written "~" when empty, or else its length, a colon and the text. An event (an
   initialisation, a restore, an archival) is OPERATION 'E', named by CLE and told in
   CHANGEMENTS as plain text. Nobody updates an entry; only an archival removes old ones. */
CREATE TABLE JOURNAL (
    ID                INTEGER NOT NULL,
    MOMENT            DATE NOT NULL,
    PERSONNE          VARCHAR(63),
    POSTE             VARCHAR(255),
    NOMTABLE          VARCHAR(31) CHARACTER SET UTF8 COLLATE UTF8,
    CLE               VARCHAR(100) CHARACTER SET UTF8 COLLATE UTF8,
    OPERATION         CHAR(1) NOT NULL,
    CHANGEMENTS       VARCHAR(8000),
    CONSTRAINT PK_JOURNAL PRIMARY KEY (ID)
);

CREATE GENERATOR GEN_JOURNAL;

CREATE EXCEPTION JOURNAL_INALTERABLE 'Le journal des modifications ne se modifie pas : seul son archivage par l''administrateur en retire des entrées.';

/* Cash registers, expense types, expenses and fundings */

CREATE TABLE CAISSE (
    LIBELLE           CHAR(30) NOT NULL,
    CONSTRAINT PK_CAISSE PRIMARY KEY (LIBELLE)
);

CREATE TABLE TYPE_DEPENSE (
    LIBELLE           CHAR(30) NOT NULL,
    CONSTRAINT PK_TYPE_DEPENSE PRIMARY KEY (LIBELLE)
);

CREATE TABLE DEPENSE (
    LG                INTEGER NOT NULL,
    CODE_CAISSE       CHAR(30),
    LIBELLE           CHAR(30),
    TYPE_DEPENSE      CHAR(30),
    MONTANT           DOUBLE PRECISION,
    DATE_IMPUTATION   DATE,
    CONSTRAINT PK_DEPENSE PRIMARY KEY (LG)
);

CREATE TABLE ALIMENTATION_CAISSE (
    LG                INTEGER NOT NULL,
    CODE_CAISSE       CHAR(30),
    DATE_ALIMENTATION DATE,
    MONTANT           DOUBLE PRECISION,
    LIBELLE           CHAR(30),
    CONSTRAINT PK_ALIMENTATION_CAISSE PRIMARY KEY (LG)
);


/* Agenda entries and their types */

CREATE TABLE AGENDA (
    NUMERO            INTEGER NOT NULL,
    NATURE            VARCHAR(30),
    HEURE             DOUBLE PRECISION NOT NULL,
    OBJET             CHAR(40),
    DATEPOINTAGE      DATE,
    ACTION            CHAR(30),
    SATISFAIT         VARCHAR(30),
    URGENCE           VARCHAR(30),
    DATELE            DATE,
    CONSTRAINT PK_AGENDA PRIMARY KEY (NUMERO)
);

CREATE TABLE TYPEAGENDA (
    TYPEAGENDA        VARCHAR(30) NOT NULL,
    CONSTRAINT PK_TYPEAGENDA PRIMARY KEY (TYPEAGENDA)
);


/* Telephone directory */

CREATE TABLE REPERTOIRETELEPHONE (
    NUMERO            VARCHAR(15) NOT NULL,
    NOMPRENOM         VARCHAR(80),
    NATURERELATION    VARCHAR(30),
    SOCIETE           VARCHAR(30),
    EMAIL             VARCHAR(30),
    MSNSKYPE          VARCHAR(30),
    CONSTRAINT PK_REPERTOIRETELEPHONE PRIMARY KEY (NUMERO)
);


/* What each payment moves on its party's account, kept by the write rules from its lines
   (and, for a customer, from the regularisations of its unpaid items), so that the
   balances of every party read one row per payment instead of every line. The columns
   are those of the party's movements (views SITUATION_CLIENT and SITUATION_FOURNIS);
   ECHEANCE is what is still in the portfolio today, DERNIEREECHEANCE the latest due date
   of its cheques and bills and DERNIERVERSEMENT the latest date one of them was deposited. */

CREATE TABLE CLIENTREGMVT (
    NREGLEMENT        INTEGER NOT NULL,
    DEBIT             DOUBLE PRECISION,
    CREDIT            DOUBLE PRECISION,
    ENCOURS           DOUBLE PRECISION,
    ECHEANCE          DOUBLE PRECISION,
    DERNIEREECHEANCE  DATE,
    DERNIERVERSEMENT  DATE,
    CONSTRAINT PK_CLIENTREGMVT PRIMARY KEY (NREGLEMENT)
);

CREATE TABLE FRSREGMVT (
    NREGLEMENT        INTEGER NOT NULL,
    DEBIT             DOUBLE PRECISION,
    CREDIT            DOUBLE PRECISION,
    ENCOURS           DOUBLE PRECISION,
    DERNIEREECHEANCE  DATE,
    CONSTRAINT PK_FRSREGMVT PRIMARY KEY (NREGLEMENT)
);

/* Work tables for statement lines; not keyed */

CREATE TABLE ETAT (
    LG                INTEGER,
    DATEJOUR          DATE,
    DATEECHEANCE      DATE,
    DEBIT             DOUBLE PRECISION,
    CREDIT            DOUBLE PRECISION,
    LIBELLE           CHAR(70),
    NUMERO            INTEGER,
    IDENTITE          CHAR(40),
    CODE              INTEGER,
    NATURE            INTEGER,
    MONTANTECHEANCE   DOUBLE PRECISION
);

CREATE TABLE COPIE_ETAT (
    LG                INTEGER,
    DATEJOUR          DATE,
    DATEECHEANCE      DATE,
    DEBIT             DOUBLE PRECISION,
    CREDIT            DOUBLE PRECISION,
    LIBELLE           CHAR(70),
    NUMERO            INTEGER,
    IDENTITE          CHAR(40),
    CODE              INTEGER,
    NATURE            INTEGER,
    MONTANTECHEANCE   DOUBLE PRECISION
);
