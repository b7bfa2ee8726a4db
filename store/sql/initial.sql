-- The company row: the system reads the first row of SOCIETE and expects one.
INSERT INTO SOCIETE (CODE_SOCIETE, RAISON_SOCIAL, INTEGRATION, INTEGRATIONACHAT) VALUES ('01', '', 'N', 'N');
